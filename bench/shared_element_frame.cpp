// One display-link frame of a push: the incoming screen slides in while 10 shared
// elements travel, beside the same push without shared elements. The difference is what
// the elements cost per frame (their bounds, centres, colours, clip paths and corner
// radii, and the layout pass they cause).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "navigation/animations/DisplayLinkAnimator.h"
#include "navigation/animations/ElementAnimator.h"
#include "navigation/animations/SharedElementTransition.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "navigation/options/TransitionOptions.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CALayer.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Two screens in a window; element i of the outgoing screen is a rounded, coloured card in
// a list, its partner a larger header of another colour on the incoming screen.
class SharedElementPush {
public:
    explicit SharedElementPush(int elements) {
        window_ = UIWindow::create(CGRectMake(0, 0, 400, 800));
        auto from = UIView::create(window_->bounds());
        auto to = UIView::create(window_->bounds());
        auto container = UIView::create(window_->bounds());
        for (const auto& view : {from, to, container}) window_->addSubview(view);

        auto enter = TransitionOptions::create(
            ScriptValue{{"translationX", {{"from", 400}, {"to", 0}, {"duration", 300}}}});
        DisplayLinkAnimator::Animators animators{ElementAnimator::create(*enter, to, container)};
        auto pairOptions = SharedElementTransitionOptions::create(ScriptValue{{"duration", 300}});
        for (int i = 0; i < elements; ++i) {
            auto card = RCTViewComponentView::create();
            card->setFrame(CGRectMake(16, 80.0 + i * 60, 120, 48));
            card->setBackgroundColor(UIColor::colorWithRed(0.1 * i, 0.4, 0.8, 1));
            card->layer()->setCornerRadius(8);
            from->addSubview(card);
            auto header = RCTViewComponentView::create();
            header->setFrame(CGRectMake(0, 100.0 + i * 20, 400, 200));
            header->setBackgroundColor(UIColor::colorWithRed(0.9, 0.1 * i, 0.2, 1));
            to->addSubview(header);
            auto pair = SharedElementTransition::create(pairOptions, card, header, container);
            container->addSubview(pair->view());
            animators.push_back(pair);
        }
        run_ = DisplayLinkAnimator::create(std::move(animators), 0.3);
    }

    // A frame inside the transition, then the layout pass it queued.
    void frame(double elapsed) {
        run_->displayLinkDidTick(elapsed);
        NSRunLoop::mainRunLoop().runPending();
    }

private:
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<DisplayLinkAnimator> run_;
};

void BM_PushFrame(benchmark::State& state) {
    SharedElementPush push(static_cast<int>(state.range(0)));
    double elapsed = 0.1;
    for (auto _ : state) {
        push.frame(elapsed);
        // Frames stay inside every transition's window, so nothing ends.
        elapsed = elapsed < 0.15 ? 0.2 : 0.1;
    }
}
BENCHMARK(BM_PushFrame)->ArgName("sharedElements")->Arg(0)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
