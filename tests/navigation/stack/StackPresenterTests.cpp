/*
 * Checks how a stack's presenter turns options into the look of the navigation bar and the view,
 * and when it reports the bar's background component as ready. Options arrive by three routes: at
 * creation, by a merge into a live stack, and by a direct call to apply or render them. The render
 * tests count calls of the ready block, first right after the call and again once the main run
 * loop has been pumped, because the block is expected later and not within the call. Components
 * come from the registry shared through the fixture, so a test can swap in another creator to
 * control when they become ready.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXComponentViewCreator.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/stack/InteractivePopGestureDelegate.h"
#include "navigation/stack/UINavigationController+CVXCommands.h"
#include "navigation/topbar/CVXCustomTitleView.h"
#include "navigation/topbar/UINavigationController+CVXOptions.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIVisualEffectView.h"
#include "tests/navigation/stack/StackFixture.h"

namespace {

// Options for a bar background component. An empty wait leaves the waitForRender key out
// altogether, which is not the same as passing false: the presenter then falls back on its own
// handling of an unset value.
ScriptValue backgroundComponent(const std::string& name, const std::string& id,
                                std::optional<bool> wait = {}) {
    ScriptValue component = {{"name", name}, {"componentId", id}};
    if (wait)
        component["waitForRender"] = *wait;
    return {{"topBar", {{"background", {{"component", component}}}}}};
}

class StackPresenter : public StackFixture {
protected:
    void SetUp() override {
        StackFixture::SetUp();
        // The component is registered after the base SetUp because the script host is created
        // there.
        script->evaluate(R"JS(
            AppRegistry.registerComponent('BarBackground', function () {
              return function (props) {
                return { type: 'view', props: { nativeID: 'bar-' + props.componentId, style: { height: 44 } } };
              };
            });
        )JS");
    }
    static size_t blurViews(const std::shared_ptr<CVXStackController>& nc) {
        size_t n = 0;
        // The comparison adds 1 for each subview with the blur tag and 0 for the others. Counting,
        // and not just finding one, is what lets a test notice a second blur view.
        for (const auto& view : nc->navigationBar()->subviews())
            n += view->tag() == CVXNavigationBarBlurViewTag;
        return n;
    }
    // Returns the first holder in subview order, or null when the bar has none, so it can serve as
    // a plain presence check.
    static std::shared_ptr<CVXCustomTitleView> holderInBar(const std::shared_ptr<CVXStackController>& nc) {
        for (const auto& view : nc->navigationBar()->subviews()) {
            if (auto holder = std::dynamic_pointer_cast<CVXCustomTitleView>(view))
                return holder;
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(StackPresenter, AStackWithoutOptionsGetsThePlatformsLook) {
    auto nc = show(stack("stack", {screen("s1")}));
    auto presenter = nc->stackPresenter();
    EXPECT_EQ(nc->interactivePopGestureRecognizer()->delegate(), presenter->interactivePopGestureDelegate());
    EXPECT_TRUE(presenter->interactivePopGestureDelegate()->enabled());
    EXPECT_EQ(nc->navigationBar()->barStyle(), UIBarStyle::Default);
    EXPECT_FALSE(nc->isNavigationBarHidden());
    EXPECT_FALSE(nc->hidesBarsOnSwipe());
    EXPECT_EQ(blurViews(nc), 0u);
    EXPECT_FALSE(nc->navigationBar()->clipsToBounds());
    EXPECT_FALSE(nc->view()->backgroundColor());
    EXPECT_EQ(nc->navigationBar()->accessibilityIdentifier(), "");
    EXPECT_FALSE(presenter->topBarBackgroundReactView());
    EXPECT_FALSE(holderInBar(nc));
    EXPECT_TRUE(nc->navigationBar()->prefersLargeTitles());
}

TEST_F(StackPresenter, TheStacksOptionsReachTheBarAndTheView) {
    auto nc = show(stack("stack", {screen("s1")},
                         {{"popGesture", false},
                          {"layout", {{"backgroundColor", "#00FF00"}}},
                          {"topBar",
                           {{"barStyle", "black"},
                            {"testID", "bar"},
                            {"visible", false},
                            {"hideOnScroll", true},
                            {"background", {{"blur", true}, {"clipToBounds", true}}}}}}));
    EXPECT_FALSE(nc->stackPresenter()->interactivePopGestureDelegate()->enabled());
    EXPECT_EQ(nc->navigationBar()->barStyle(), UIBarStyle::Black);
    EXPECT_EQ(nc->navigationBar()->accessibilityIdentifier(), "bar");
    EXPECT_TRUE(nc->isNavigationBarHidden());
    EXPECT_TRUE(nc->hidesBarsOnSwipe());
    EXPECT_EQ(blurViews(nc), 1u);
    EXPECT_TRUE(nc->navigationBar()->clipsToBounds());
    // The hex string #00FF00 has green at 255 and the other channels at 0, which gives 0, 1, 0
    // with full alpha.
    EXPECT_TRUE(nc->view()->backgroundColor()->isEqual(UIColor::colorWithRed(0, 1, 0, 1)));
    // The root background image view sits under everything, empty without an image.
    auto imageView = std::dynamic_pointer_cast<UIImageView>(nc->view()->subviews().front());
    ASSERT_TRUE(imageView);
    EXPECT_FALSE(imageView->image());
    EXPECT_EQ(imageView->contentMode(), UIViewContentMode::ScaleAspectFill);
}

TEST_F(StackPresenter, MergesChangeOnlyWhatTheyName) {
    auto nc = show(stack("stack", {screen("s1")}, {{"topBar", {{"testID", "bar"}}}}));
    auto merge = [&](const ScriptValue& options) {
        LayoutProtocol::mergeOptions(nc, CVXNavigationOptions::create(options));
    };

    // The same merge is sent twice so that a presenter that adds a view on each call would show a
    // count of 2. Blur also sets a shadow image, and turning it off has to clear that image and
    // the background image along with the view.
    merge({{"topBar", {{"background", {{"blur", true}}}}}});
    merge({{"topBar", {{"background", {{"blur", true}}}}}});
    EXPECT_EQ(blurViews(nc), 1u) << "blur twice leaves one blur view";
    EXPECT_TRUE(nc->navigationBar()->shadowImage());
    merge({{"topBar", {{"background", {{"blur", false}}}}}});
    EXPECT_EQ(blurViews(nc), 0u);
    EXPECT_FALSE(nc->navigationBar()->shadowImage());
    EXPECT_FALSE(nc->navigationBar()->backgroundImageForBarMetrics(UIBarMetrics::Default));

    // From here on each merge is also checked against what earlier steps set: the test id given at
    // creation and the black style must survive merges that do not mention them.
    merge({{"topBar", {{"barStyle", "black"}}}});
    EXPECT_EQ(nc->navigationBar()->barStyle(), UIBarStyle::Black);
    EXPECT_EQ(nc->navigationBar()->accessibilityIdentifier(), "bar");
    merge({{"topBar", {{"hideOnScroll", true}, {"background", {{"clipToBounds", true}}}}}});
    EXPECT_TRUE(nc->hidesBarsOnSwipe());
    EXPECT_TRUE(nc->navigationBar()->clipsToBounds());
    EXPECT_EQ(nc->navigationBar()->barStyle(), UIBarStyle::Black);

    merge({{"topBar", {{"visible", false}, {"animate", false}}}});
    EXPECT_TRUE(nc->isNavigationBarHidden());
    merge({{"topBar", {{"visible", true}}}});
    EXPECT_FALSE(nc->isNavigationBarHidden());
}

TEST_F(StackPresenter, TheBackButtonTestIdFollowsTheBackButtonsVisibility) {
    auto nc = show(stack("stack", {screen("s1")}));
    // A back button needs a screen underneath, hence the second one. It is pushed without
    // animation, and the bar is laid out at once so that the button's view can be fetched.
    CVXCommands::push(nc, screen("s2"), nullptr, false, nullptr, nullptr);
    nc->navigationBar()->layoutIfNeeded();
    auto backButton = nc->navigationBar()->backButtonView();
    ASSERT_TRUE(backButton);
    auto merge = [&](const ScriptValue& options) {
        LayoutProtocol::mergeOptions(nc, CVXNavigationOptions::create(options));
    };

    // The id on its own does not reach the button. The second merge names only the visibility, yet
    // the id appears, so it must have been remembered from the first merge. Sending both in one
    // merge would not show that.
    merge({{"topBar", {{"backButton", {{"testID", "back"}}}}}});
    EXPECT_EQ(backButton->accessibilityIdentifier(), "");
    merge({{"topBar", {{"backButton", {{"visible", true}}}}}});
    EXPECT_EQ(backButton->accessibilityIdentifier(), "back");
    EXPECT_TRUE(backButton->isAccessibilityElement());
}

TEST_F(StackPresenter, TheBackButtonTestIdWaitsOnceForTheBackButton) {
    auto nc = show(stack("stack", {screen("s1")}));
    // No back button on a stack of one: one retry, 150 ms later.
    UINavigationControllerCVXOptions::setBackButtonTestID(nc, std::string("back"));
    // The push comes after the call that set the id, so the first attempt found no button and only
    // the retry can put the id on it.
    CVXCommands::push(nc, screen("s2"), nullptr, false, nullptr, nullptr);
    nc->navigationBar()->layoutIfNeeded();
    // Two steps of 0.1 s fall on either side of the 0.15 s retry: at 0.1 s the id is still empty,
    // at 0.2 s it is set.
    advance(0.1);
    EXPECT_EQ(nc->navigationBar()->backButtonView()->accessibilityIdentifier(), "");
    advance(0.1);
    EXPECT_EQ(nc->navigationBar()->backButtonView()->accessibilityIdentifier(), "back");

    // A stack gone by then is left alone.
    auto other = stack("other", {screen("o1")});
    // This stack was never shown, so the reset drops the test's only reference to it. Advancing
    // 0.2 s passes the retry time with the stack released. There is nothing to compare: the test
    // passes if the retry runs without touching it.
    UINavigationControllerCVXOptions::setBackButtonTestID(other, std::string("gone"));
    other.reset();
    advance(0.2);
}

TEST_F(StackPresenter, ReadinessWaitsForTheBackgroundComponentToAppear) {
    auto nc = show(stack("stack", {screen("s1")}, backgroundComponent("BarBackground", "bg")));
    auto presenter = nc->stackPresenter();
    int performed = 0;
    bool mountedWhenPerformed = false;
    // The mounted state is recorded inside the block. Checked after the wait, it could be true
    // even if the block had run too early.
    presenter->renderComponents(nc->resolveOptionsWithDefault(), [&] {
        ++performed;
        auto view = presenter->topBarBackgroundReactView();
        mountedWhenPerformed = view && view->isMounted();
    });
    EXPECT_EQ(performed, 0) << "never within the call";
    ASSERT_TRUE(waitUntil([&] { return performed > 0; }));
    EXPECT_TRUE(mountedWhenPerformed);
    // Draining after the first call gives a second, unwanted one the chance to arrive before the
    // count is compared with 1.
    script->drain();
    EXPECT_EQ(performed, 1);

    // The same component again: the registry has it, so the block runs at once (after the
    // hops through the main queue).
    presenter->renderComponents(nc->resolveOptionsWithDefault(), [&] { ++performed; });
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(performed, 2);
}

TEST_F(StackPresenter, AComponentThatDoesNotWaitForRenderIsReadyAtOnce) {
    // No component of this name is registered in this test, so its content cannot appear. The
    // block can run only because waitForRender is false; with waiting on, the count would stay at
    // 0.
    auto nc = show(stack("stack", {screen("s1")}, backgroundComponent("NotRegistered", "bg", false)));
    auto presenter = nc->stackPresenter();
    int performed = 0;
    presenter->renderComponents(nc->resolveOptionsWithDefault(), [&] { ++performed; });
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(performed, 1);
    ASSERT_TRUE(presenter->topBarBackgroundReactView());
    EXPECT_FALSE(presenter->topBarBackgroundReactView()->reactViewReadyBlock())
        << "the registry gets no block";
}

TEST_F(StackPresenter, WithoutABackgroundComponentTheStackIsReadyAfterTwoHops) {
    auto nc = show(stack("stack", {screen("s1")}));
    int performed = 0;
    // Even with nothing to wait for, the block is queued and not called directly: the count is 0
    // when the call returns and 1 after the run loop has been pumped. Callers can rely on the
    // block never running in the middle of their call.
    nc->stackPresenter()->renderComponents(nc->resolveOptionsWithDefault(), [&] { ++performed; });
    EXPECT_EQ(performed, 0);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(performed, 1);
}

TEST_F(StackPresenter, AComponentThatIsNotReadyYetHoldsNoThread) {
    // Bar components whose ready blocks the test holds back, as if their content never
    // showed.
    class HoldingCreator : public CVXComponentViewCreator {
    public:
        explicit HoldingCreator(std::shared_ptr<CVXComponentViewCreator> creator)
            : creator_(std::move(creator)) {}
        std::shared_ptr<CVXReactView> createRootView(const std::string& moduleName,
                                                     const std::string& rootViewId, CVXComponentType type,
                                                     std::function<void()> readyBlock) override {
            // The ready block is kept here and the real creator gets null in its place, so the
            // view is made as usual but nothing reports it as ready until the test calls the kept
            // block. A second creation would overwrite the first block, so this serves one
            // component at a time.
            held = std::move(readyBlock);
            return creator_->createRootView(moduleName, rootViewId, type, nullptr);
        }
        std::function<void()> held;

    private:
        std::shared_ptr<CVXComponentViewCreator> creator_;
    };
    auto holding = std::make_shared<HoldingCreator>(creator);
    // The registry has to be replaced before the stack and its screen are built, since their
    // presenters receive it at construction. The screens' own content still comes from the plain
    // creator, so only components made through the registry are held back.
    registry = std::make_shared<CVXReactComponentRegistry>(holding);
    // Named only in the render, so that applying the stack's options does not make it
    // first.
    auto nc = show(stack("stack", {screen("s1")}));
    // The counter is captured by reference and outlives both runs of the loop below, so the block
    // can still be called safely late in the test.
    int performed = 0;
    nc->stackPresenter()->renderComponents(
        CVXNavigationOptions::create(backgroundComponent("BarBackground", "bg")), [&] { ++performed; });

    // The main run loop ends only when no background work is queued or running: a worker
    // waiting for the component would keep it going for ever.
    NSRunLoop::mainRunLoop().run();
    EXPECT_EQ(performed, 0);
    ASSERT_TRUE(holding->held);
    ASSERT_TRUE(nc->stackPresenter()->topBarBackgroundReactView());

    // The component's content shows at last: the stack goes on.
    auto ready = std::move(holding->held);
    ready();
    EXPECT_EQ(performed, 0);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(performed, 1);
}

TEST_F(StackPresenter, TheBackgroundComponentGoesInTheBarOnLayoutAndLeavesOnlyOnRender) {
    auto nc = show(stack("stack", {screen("s1")}));
    auto presenter = nc->stackPresenter();
    // A merge installs the component under the top screen; the next layout pass puts a
    // holder in the bar, behind the content.
    LayoutProtocol::mergeOptions(nc,
                                 CVXNavigationOptions::create(backgroundComponent("BarBackground", "bg")));
    auto view = presenter->topBarBackgroundReactView();
    ASSERT_TRUE(view);
    // The registry files the component under the id of the screen that was on top at the merge,
    // here s1, and not under the stack's id.
    EXPECT_EQ(registry->findComponent("bg", "s1"), view);
    EXPECT_FALSE(holderInBar(nc));
    nc->view()->setNeedsLayout();
    nc->view()->layoutIfNeeded();
    auto holder = holderInBar(nc);
    ASSERT_TRUE(holder);
    // Index 1 places the holder directly above the bar's first subview and below the rest. Its
    // frame matches the bar's bounds, so the component fills the whole bar.
    EXPECT_EQ(nc->navigationBar()->subviews()[1], holder);
    EXPECT_EQ(holder->subView(), view);
    EXPECT_EQ(holder->frame(), nc->navigationBar()->bounds());

    // Every layout pass makes a new holder.
    nc->view()->setNeedsLayout();
    nc->view()->layoutIfNeeded();
    // The old holder is still referenced by the test, so its address cannot be reused and the
    // comparison really proves a new object. The component's view is the same one, moved from the
    // old holder to the new.
    EXPECT_NE(holderInBar(nc), holder);
    EXPECT_EQ(holderInBar(nc)->subView(), view);

    // Applying options that name no component does not take it out; a render does.
    nc->stackPresenter()->applyOptions(CVXNavigationOptions::create());
    EXPECT_TRUE(holderInBar(nc));
    int performed = 0;
    presenter->renderComponents(CVXNavigationOptions::create(), [&] { ++performed; });
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(holderInBar(nc));
    EXPECT_EQ(presenter->topBarBackgroundReactView(), view) << "the view itself stays held";
}

TEST_F(StackPresenter, ABackgroundComponentWithoutAnIdIsNotShown) {
    auto nc = show(stack("stack", {screen("s1")}));
    int performed = 0;
    // The component has a name but no componentId. It must not block readiness either: the block
    // still runs once, and no view is created.
    ScriptValue options = {{"topBar", {{"background", {{"component", {{"name", "BarBackground"}}}}}}}};
    nc->stackPresenter()->renderComponents(CVXNavigationOptions::create(options), [&] { ++performed; });
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(nc->stackPresenter()->topBarBackgroundReactView());
}

TEST_F(StackPresenter, ARenderedStackIsReadyOnlyOnceItsBackgroundComponentHasAppeared) {
    auto s1 = screen("s1");
    auto nc = show(stack("stack", {s1}, backgroundComponent("BarBackground", "bg")));
    struct Report {
        bool screenMounted;
        bool backgroundMounted;
    };
    std::vector<Report> reports;
    // Waiting is switched on and the callback set before render(), so that the render already sees
    // both.
    nc->setWaitForRender(true);
    nc->setReactViewReadyCallback([&] {
        // Both states are read at the moment of the callback. The null checks turn a missing view
        // into false, so a callback that comes too early fails the expectations below and does not
        // crash.
        auto screenView = s1->reactView();
        auto background = nc->stackPresenter()->topBarBackgroundReactView();
        reports.push_back({screenView && screenView->isMounted(), background && background->isMounted()});
    });
    nc->render();
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(waitUntil([&] { return !reports.empty(); }));
    // Reports are collected in a list and the scripts drained once more, so a callback that fires
    // twice would show as a size of 2.
    script->drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].screenMounted);
    EXPECT_TRUE(reports[0].backgroundMounted);
}
