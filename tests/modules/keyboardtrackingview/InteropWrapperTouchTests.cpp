#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "modules/keyboardtrackingview/KeyboardTrackingViewTemp.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"

namespace {

using InteropWrapper = RCTLegacyViewManagerInteropComponentView;

class InteropWrapperSubclassForTouches : public InteropWrapper {
public:
    static std::shared_ptr<InteropWrapperSubclassForTouches> create() {
        return createShared<InteropWrapperSubclassForTouches>();
    }

protected:
    friend struct ::CreateAccess;
    InteropWrapperSubclassForTouches() = default;
};

// A tracking view with a button, at the bottom of a window and filling its holder.
struct TrackedBar {
    std::shared_ptr<UIView> holder;
    std::shared_ptr<KeyboardTrackingViewTemp> tracking;
    std::shared_ptr<UIButton> button;
};

// A tracking view (60 points high, a button at 10,10) in `holder`, not set up: it sets itself
// up only once it is in a window.
TrackedBar makeTrackedBar(std::shared_ptr<UIView> holder, CGRect holderFrame) {
    holder->setFrame(holderFrame);
    auto tracking = KeyboardTrackingViewTemp::create();
    tracking->setFrame(CGRectMake(0, 0, holderFrame.size.width, 60));
    auto button = UIButton::create(CGRectMake(10, 10, 100, 40));
    tracking->addSubview(button);
    holder->addSubview(tracking);
    return {holder, tracking, button};
}

// For its lifetime another hit test is in the class's slot, as if some other code had
// replaced it: it answers `marker` everywhere. The one before is put back afterwards.
class MarkerHitTestForTouches {
public:
    MarkerHitTestForTouches() : saved_(InteropWrapper::hitTestImplementation()) {
        InteropWrapper::setHitTestImplementation(
            [marker = marker](InteropWrapper&, CGPoint, const UIEventPtr&) { return marker; });
    }
    ~MarkerHitTestForTouches() { InteropWrapper::setHitTestImplementation(saved_); }
    MarkerHitTestForTouches(const MarkerHitTestForTouches&) = delete;
    MarkerHitTestForTouches& operator=(const MarkerHitTestForTouches&) = delete;

    const std::shared_ptr<UIView> marker = UIView::create();

private:
    InteropWrapper::HitTestImplementation saved_;
};

// The take-over is once per process and stays: each test holds whether it or an earlier test
// of the process made it.
class InteropWrapperTouchTest : public testing::Test {
protected:
    void SetUp() override {
        UIApplication::resetSharedApplication();
        window = UIWindow::create();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        NSRunLoop::mainRunLoop().runPending();
        window.reset();
        UIApplication::resetSharedApplication();
    }

    // Puts the bar at the bottom of the window, where it sets itself up.
    TrackedBar mountTrackedBar(std::shared_ptr<UIView> holder) {
        auto bar = makeTrackedBar(std::move(holder), CGRectMake(0, 792, 393, 60));
        window->addSubview(bar.holder);
        NSRunLoop::mainRunLoop().runPending();
        return bar;
    }

    PlatformSandbox sandbox;
    std::shared_ptr<UIWindow> window;
};

TEST_F(InteropWrapperTouchTest, OnlyATrackingViewRightInsideTheWrapperTakesTheWrappersTouches) {
    // Made before any tracking view is set up: the take-over reaches it too.
    auto earlier = makeTrackedBar(InteropWrapper::create(), CGRectMake(0, 100, 393, 60));
    CGPoint aboveEarlier = CGPointMake(20, -30);
    // Above its wrapper, as if the keyboard carried it (after any layout pass of its own).
    auto liftEarlier = [&] { earlier.tracking->setFrame(CGRectMake(0, -60, 393, 60)); };

    struct Holder {
        const char* name;
        std::function<std::shared_ptr<UIView>()> make;
    };
    for (const Holder& holder :
         {Holder{"a subclass of the wrapper", [] { return InteropWrapperSubclassForTouches::create(); }},
          Holder{"a component view", [] { return RCTViewComponentView::create(); }},
          Holder{"a plain view", [] { return UIView::create(); }}}) {
        SCOPED_TRACE(holder.name);
        MarkerHitTestForTouches replaced;
        mountTrackedBar(holder.make());
        liftEarlier();
        EXPECT_EQ(earlier.holder->hitTest(aboveEarlier, nullptr), replaced.marker)
            << "the class's hit test was taken over";
    }

    // The keyboard comes up and carries the bar with it, out of its wrapper's bounds.
    auto bar = mountTrackedBar(InteropWrapper::create());
    int taps = 0;
    bar.button->addTarget([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    auto field = UITextField::create(CGRectMake(0, 100, 393, 40));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
    ASSERT_EQ(bar.tracking->transform().ty, -300);
    CGRect buttonInWrapper = bar.button->convertRectToView(bar.button->bounds(), bar.holder);
    ASSERT_FALSE(CGRectIntersectsRect(buttonInWrapper, bar.holder->bounds()));

    UIGestureDriver driver;
    EXPECT_TRUE(driver.tapView(bar.button));
    EXPECT_EQ(driver.touchedView(), bar.button);
    EXPECT_EQ(taps, 1);
    liftEarlier();
    EXPECT_EQ(earlier.holder->hitTest(aboveEarlier, nullptr), earlier.button);
}

TEST_F(InteropWrapperTouchTest, AWrapperWhoseFirstSubviewIsNoTrackingViewAnswersAsBefore) {
    mountTrackedBar(InteropWrapper::create());
    // Each wrapper is 393 x 60 at the origin; a tracking view in it sits 60 points above it.
    enum class Answer { Wrapper, Plain, Button, None };
    struct Case {
        const char* name;
        bool plainFirst;
        bool tracking;
        CGPoint point;
        Answer expected;
    };
    for (const Case& c : {Case{"nothing inside", false, false, {20, 20}, Answer::Wrapper},
                          Case{"a plain view first", true, true, {20, 20}, Answer::Plain},
                          Case{"a plain view first, touched above", true, true, {20, -40}, Answer::None},
                          Case{"the tracking view first", false, true, {20, -40}, Answer::Button}}) {
        SCOPED_TRACE(c.name);
        auto wrapper = InteropWrapper::create();
        wrapper->setFrame(CGRectMake(0, 0, 393, 60));
        auto plain = UIView::create(CGRectMake(0, 0, 393, 60));
        if (c.plainFirst)
            wrapper->addSubview(plain);
        std::shared_ptr<UIView> button;
        if (c.tracking) {
            auto bar = makeTrackedBar(wrapper, wrapper->frame());
            bar.tracking->setFrame(CGRectMake(0, -60, 393, 60));
            button = bar.button;
        }
        std::map<Answer, std::shared_ptr<UIView>> answers{{Answer::Wrapper, wrapper},
                                                          {Answer::Plain, plain},
                                                          {Answer::Button, button},
                                                          {Answer::None, nullptr}};
        EXPECT_EQ(wrapper->hitTest(c.point, nullptr), answers[c.expected]);
    }
}

TEST_F(InteropWrapperTouchTest, ALaterTrackingViewLeavesTheClasssHitTestAlone) {
    mountTrackedBar(InteropWrapper::create());
    MarkerHitTestForTouches replaced;
    auto later = mountTrackedBar(InteropWrapper::create());
    later.tracking->initializeAccessoryViewsAndHandleInsets();
    EXPECT_EQ(later.holder->hitTest(CGPointMake(20, 20), nullptr), replaced.marker)
        << "taken over a second time";
}

}  // namespace
