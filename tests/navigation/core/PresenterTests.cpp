/*
 * Runs the base presenter inside small trees of test controllers and checks what it answers and
 * what it leaves on the screen, the outermost container and the application's window. Values come
 * from a screen's own options, from the defaults handed to presenter and screen, and from later
 * merges, so many cases settle which source wins. A presenter is created first and passed to a
 * controller's create call; the tests then read results from the presenter or from the tree around
 * it. One test needs a shared application with a window and gets it from a fixture; the others run
 * without it.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIWindow.h"
#include "tests/navigation/support/TestControllers.h"

namespace {

// A screen with a base presenter of its own, inside an optional container.
struct Bound {
    CVXNavigationOptionsPtr defaults;
    std::shared_ptr<CVXBasePresenter> presenter;
    std::shared_ptr<TestScreen> screen;

    // The same defaults pointer goes to the presenter and to the screen, so both fall back to one
    // set of values. With no arguments, both the options and the defaults are built from an empty
    // value, which gives the unset case.
    explicit Bound(const ScriptValue& options = {}, const ScriptValue& defaultOptions = {}) {
        defaults = makeOptions(defaultOptions);
        presenter = std::make_shared<CVXBasePresenter>(defaults);
        // The presenter has to exist before the screen, which takes it at creation. The tests read
        // bound values right after this line, with no separate call to apply the options.
        screen = TestScreen::create("screen", options, presenter, defaults);
    }
};

// Gives a test an application whose delegate owns a window, as the window colour is looked up
// through them. The shared application is global state, so it is reset before and after each test
// and nothing leaks into the next one.
class AppWindow : public testing::Test {
protected:
    void SetUp() override {
        UIApplication::resetSharedApplication();
        delegate = std::make_shared<UIApplicationDelegate>();
        window = UIWindow::create();
        delegate->setWindow(window);
        UIApplication::sharedApplication()->setDelegate(delegate);
    }
    void TearDown() override { UIApplication::resetSharedApplication(); }

    // Held here so that the delegate and its window live for the whole test, whatever the
    // application itself keeps.
    std::shared_ptr<UIApplicationDelegate> delegate;
    std::shared_ptr<UIWindow> window;
};

}  // namespace

TEST(BasePresenter, BindingTakesTheComponentIdAndTheHomeIndicatorWish) {
    Bound plain;
    EXPECT_EQ(plain.presenter->boundComponentId(), "screen");
    EXPECT_EQ(plain.presenter->boundViewController(), plain.screen);
    EXPECT_FALSE(plain.presenter->prefersHomeIndicatorAutoHidden());

    // The screen sets nothing here, so the true comes from the defaults alone.
    Bound fromDefaults({}, {{"layout", {{"autoHideHomeIndicator", true}}}});
    EXPECT_TRUE(fromDefaults.presenter->prefersHomeIndicatorAutoHidden());
    // An explicit false counts as a value and not as an absence: the screen's false beats the true
    // in the defaults.
    Bound own({{"layout", {{"autoHideHomeIndicator", false}}}},
              {{"layout", {{"autoHideHomeIndicator", true}}}});
    EXPECT_FALSE(own.presenter->prefersHomeIndicatorAutoHidden());
}

// The two flags are opposites: swipeToDismiss false makes the screen modal in presentation, while
// true or an unset key leaves it dismissible. The key works the same from the screen's options and
// from the defaults.
TEST(BasePresenter, SwipeToDismissDecidesModalInPresentation) {
    EXPECT_FALSE(Bound().screen->isModalInPresentation());
    EXPECT_TRUE(Bound(ScriptValue{{"modal", {{"swipeToDismiss", false}}}}).screen->isModalInPresentation());
    EXPECT_TRUE(Bound({}, {{"modal", {{"swipeToDismiss", false}}}}).screen->isModalInPresentation());

    // A merge without the key re-applies what the resolved options or defaults hold.
    Bound viaDefaults({}, {{"modal", {{"swipeToDismiss", false}}}});
    // Clears the flag by hand so that the next merge has something to restore. Without this line
    // the check after the merge would pass even if the merge did nothing.
    viaDefaults.screen->setModalInPresentation(false);
    viaDefaults.screen->mergeOptions(makeOptions({{"popGesture", true}}));
    EXPECT_TRUE(viaDefaults.screen->isModalInPresentation());
    viaDefaults.screen->mergeOptions(makeOptions({{"modal", {{"swipeToDismiss", true}}}}));
    EXPECT_FALSE(viaDefaults.screen->isModalInPresentation());
}

TEST_F(AppWindow, WindowBackgroundColourGoesToTheApplicationsWindow) {
    // A second window that the delegate does not hold. It is created after the application's own,
    // so a presenter that picked the newest window would be caught by the check that this one
    // stays uncoloured.
    auto modalWindow = UIWindow::create();
    // The number carries alpha in its top byte, then red, green and blue: 0xFFFF0000 becomes (1,
    // 0, 0, 1), and 0xFF0000FF in the merge below becomes (0, 0, 1, 1).
    Bound b(ScriptValue{{"window", {{"backgroundColor", 0xFFFF0000u}}}});
    ASSERT_TRUE(window->backgroundColor());
    EXPECT_TRUE(window->backgroundColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1)));
    EXPECT_FALSE(modalWindow->backgroundColor());

    b.screen->mergeOptions(makeOptions({{"window", {{"backgroundColor", 0xFF0000FFu}}}}));
    EXPECT_TRUE(window->backgroundColor()->isEqual(UIColor::colorWithRed(0, 0, 1, 1)));
}

// The counters add up over the life of a screen, so each expected value is a running total. They
// still stand at 0 after the first merge, which shows that neither binding nor an unrelated key
// asks for an update.
TEST(BasePresenter, MergeAsksForStatusBarAndHomeIndicatorUpdatesOnlyWhenThoseChange) {
    Bound b(ScriptValue{{"layout", {{"autoHideHomeIndicator", true}}}});
    b.screen->mergeOptions(makeOptions({{"popGesture", true}}));
    EXPECT_EQ(b.screen->statusBarAppearanceUpdateCount(), 0);
    EXPECT_EQ(b.screen->homeIndicatorUpdateCount(), 0);

    b.screen->mergeOptions(makeOptions({{"statusBar", {{"visible", false}}}}));
    EXPECT_EQ(b.screen->statusBarAppearanceUpdateCount(), 1);

    b.screen->mergeOptions(makeOptions({{"layout", {{"autoHideHomeIndicator", true}}}}));
    EXPECT_EQ(b.screen->homeIndicatorUpdateCount(), 0);  // already in force
    b.screen->mergeOptions(makeOptions({{"layout", {{"autoHideHomeIndicator", false}}}}));
    EXPECT_EQ(b.screen->homeIndicatorUpdateCount(), 1);
    EXPECT_FALSE(b.presenter->prefersHomeIndicatorAutoHidden());
}

TEST(BasePresenter, InsetsGoToTheOutermostController) {
    auto defaults = makeOptions({{"layout", {{"insets", {{"right", 4}}}}}});
    auto presenter = std::make_shared<CVXBasePresenter>(defaults);
    auto screen =
        TestScreen::create("s", {{"layout", {{"insets", {{"left", 5}, {"top", 3}}}}}}, presenter, defaults);
    auto root = TestContainer::create("root", {screen});

    // The screen was created before its container, so the options are applied again now that root
    // is the outermost controller. The insets land there, and the screen's own top inset stays 0.
    presenter->applyOptions(screen->resolveOptions());
    UIEdgeInsets applied = root->additionalSafeAreaInsets();
    EXPECT_EQ(applied.top, 3);
    EXPECT_EQ(applied.left, 5);
    EXPECT_EQ(applied.bottom, 0);
    EXPECT_EQ(applied.right, 0);  // the screen's insets are taken whole over the defaults
    EXPECT_EQ(screen->additionalSafeAreaInsets().top, 0);

    // A merge naming one side keeps the others: resolved, else defaults, else 0.
    screen->mergeOptions(makeOptions({{"layout", {{"insets", {{"top", 10}}}}}}));
    // The earlier value is a copy taken before the merge, so the insets have to be read again.
    applied = root->additionalSafeAreaInsets();
    EXPECT_EQ(applied.top, 10);
    EXPECT_EQ(applied.left, 0);   // the stored insets were replaced whole by the merge...
    EXPECT_EQ(applied.right, 4);  // ...and the defaults fill in
    EXPECT_EQ(applied.bottom, 0);
}

// Names are matched whole and by case: "Light" and "light-content" end as Default, the same result
// as a style that is not set at all.
TEST(BasePresenter, StatusBarStyleTakesOnlyTheExactNames) {
    struct Case {
        const char* style;
        UIStatusBarStyle expected;
    };
    for (const auto& c :
         {Case{"light", UIStatusBarStyle::LightContent}, Case{"dark", UIStatusBarStyle::DarkContent},
          Case{"light-content", UIStatusBarStyle::Default}, Case{"Light", UIStatusBarStyle::Default},
          Case{"default", UIStatusBarStyle::Default}}) {
        Bound b(ScriptValue{{"statusBar", {{"style", c.style}}}});
        EXPECT_EQ(b.presenter->getStatusBarStyle(), c.expected) << c.style;
    }
    EXPECT_EQ(Bound().presenter->getStatusBarStyle(), UIStatusBarStyle::Default);
}

// A container's presenter looks down to the screen being shown, so the screen's light beats the
// container's dark. The reverse does not hold: the screen's presenter ignores the container's
// visible:false.
TEST(BasePresenter, StatusBarOptionsOfTheCurrentScreenWinOverItsContainers) {
    auto containerPresenter = std::make_shared<CVXBasePresenter>();
    auto screenPresenter = std::make_shared<CVXBasePresenter>();
    auto screen = TestScreen::create("s", {{"statusBar", {{"style", "light"}}}}, screenPresenter);
    auto root = TestContainer::create(
        "root", {screen}, {{"statusBar", {{"style", "dark"}, {"visible", false}}}}, containerPresenter);
    EXPECT_EQ(containerPresenter->getStatusBarStyle(), UIStatusBarStyle::LightContent);
    // A true answer means that the status bar is hidden, in spite of the method's name:
    // visible:false gives true.
    EXPECT_TRUE(containerPresenter->getStatusBarVisibility());  // the container's own visible:false stays
    EXPECT_EQ(screenPresenter->getStatusBarStyle(), UIStatusBarStyle::LightContent);
    EXPECT_FALSE(screenPresenter->getStatusBarVisibility());  // a screen does not see its containers
}

TEST(BasePresenter, StatusBarVisibility) {
    // An explicit visible decides alone. With visible unset, hideWithTopBar hides the status bar
    // only if the screen sits in a stack whose navigation bar is hidden. The last field is the
    // expected answer, true for hidden.
    struct Case {
        const char* name;
        ScriptValue statusBar;
        bool inStack;
        // Has an effect only together with inStack; the last row sets it without a stack to show
        // that it is then ignored.
        bool barHidden;
        bool hidden;
    };
    const Case cases[] = {
        {"nothing set", ScriptValue::object(), true, true, false},
        {"visible false beats hideWithTopBar",
         {{"visible", false}, {"hideWithTopBar", false}},
         true,
         false,
         true},
        {"visible true with a hidden bar", {{"visible", true}, {"hideWithTopBar", true}}, true, true, false},
        {"hideWithTopBar, bar hidden", {{"hideWithTopBar", true}}, true, true, true},
        {"hideWithTopBar, bar shown", {{"hideWithTopBar", true}}, true, false, false},
        {"hideWithTopBar outside a stack", {{"hideWithTopBar", true}}, false, true, false},
    };
    for (const auto& c : cases) {
        Bound b(ScriptValue{{"statusBar", c.statusBar}});
        // Declared outside the condition so that the stack is still alive when the presenter is
        // asked.
        std::shared_ptr<TestStack> stack;
        if (c.inStack) {
            stack = TestStack::create("stack", {b.screen});
            // The bar is set after the screen was bound, so the presenter has to look at the
            // stack's present state when asked.
            stack->setNavigationBarHidden(c.barHidden);
        }
        EXPECT_EQ(b.presenter->getStatusBarVisibility(), c.hidden) << c.name;
    }
}

TEST(BasePresenter, OrientationAndBottomBarComeFromResolvedOptions) {
    Bound b(ScriptValue{{"layout", {{"orientation", {"landscape"}}}}});
    EXPECT_EQ(b.presenter->getOrientation(), UIInterfaceOrientationMaskLandscape);

    // The bottom bar reads the outermost controller's resolved options, which carry the
    // shown screen's values.
    auto screenPresenter = std::make_shared<CVXBasePresenter>();
    auto screen = TestScreen::create("s", {{"bottomTabs", {{"visible", false}}}}, screenPresenter);
    auto other = TestScreen::create("o");
    auto root = TestContainer::create("root", {screen, other});
    // The container starts on its first child, whose visible:false hides the bottom bar. After
    // select(1) the shown child sets nothing, so the same presenter answers false although its own
    // screen's options are unchanged.
    EXPECT_TRUE(screenPresenter->hidesBottomBarWhenPushed());
    root->select(1);
    EXPECT_FALSE(screenPresenter->hidesBottomBarWhenPushed());
}

// A stack and a plain container both answer with the navigation item of the child they show, not
// with one of their own.
TEST(BasePresenter, CurrentNavigationItem) {
    auto screen = TestScreen::create("s");
    auto stackPresenter = std::make_shared<CVXBasePresenter>();
    auto stack = TestStack::create("stack", {screen}, {}, stackPresenter);
    EXPECT_EQ(stackPresenter->currentNavigationItem(), screen->navigationItem());

    auto containerPresenter = std::make_shared<CVXBasePresenter>();
    auto inner = TestScreen::create("inner");
    auto container = TestContainer::create("c", {inner}, {}, containerPresenter);
    EXPECT_EQ(containerPresenter->currentNavigationItem(), inner->navigationItem());

    // With no child there is no item to give, and the answer is null.
    auto emptyPresenter = std::make_shared<CVXBasePresenter>();
    auto empty = TestStack::create("empty", {}, {}, emptyPresenter);
    EXPECT_EQ(emptyPresenter->currentNavigationItem(), nullptr);
}
