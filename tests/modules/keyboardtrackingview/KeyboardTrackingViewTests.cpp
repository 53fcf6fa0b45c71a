/*
 * Mounts script-rendered chat screens around a keyboard tracking view and checks how the view
 * moves and how it insets the list it manages. A test calls show(), which renders a surface into a
 * hosting view, finds the parts by native ID, runs the test's own preparation and then puts the
 * screen into a window, where the tracking view sets itself up. From there a simulated keyboard
 * and a hand-driven clock play the user's part, so no test waits in real time. Keyboard and
 * application are shared state: the fixture resets the application around a test, and loops that
 * show several screens dismiss the keyboard before the next one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "modules/keyboardtrackingview/KeyboardTrackingViewTemp.h"
#include "modules/keyboardtrackingview/KeyboardTrackingViewTempManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfaceHostingView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIWindow.h"
#include "platform/webkit/WKWebView.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// A chat screen: the scripts choose the tree's shape by props.layout, the tracking view's
// height and its props.
const char* const kChatScreens = R"JS(
  const list = (id) => ({ type: 'scrollView', props: { nativeID: id, style: { height: 500 } },
                          children: [{ type: 'view', props: { style: { height: 2000 } } }] });
  const tracking = (props) => ({ type: 'KeyboardTrackingViewTemp',
                                 props: Object.assign({ style: { height: props.height } }, props.tracking) });
  const input = { type: 'textInput', props: { nativeID: 'input', style: { height: 40 } } };
  AppRegistry.registerComponent('Chat', () => (props) => {
    const screen = { style: { width: 393, height: 852 } };
    if (props.layout === 'nested')
      return { type: 'view', props: screen, children: [
        list('outer'), { type: 'view', props: { nativeID: 'holder' }, children: [list('inner'), input, tracking(props)] }] };
    return { type: 'view', props: screen, children: [
      { type: 'view', props: { nativeID: 'listParent' }, children: [list('list')] }, input, tracking(props)] };
  });
)JS";

// Returns the first match in the order of the tracking view's own breadth-first walk, or null when
// nothing matches. With several matches the one nearest the root wins.
std::shared_ptr<UIView> findView(const std::shared_ptr<UIView>& root,
                                 const std::function<bool(UIView&)>& match) {
    for (const auto& view : KeyboardTrackingViewTemp::getBreadthFirstSubviewsForView(root))
        if (match(*view))
            return view;
    return nullptr;
}

// The cast passes over views that are no component views, such as text fields added by hand, so
// those can't be found by ID.
std::shared_ptr<UIView> viewWithNativeID(const std::shared_ptr<UIView>& root, const std::string& id) {
    return findView(root, [&](UIView& view) {
        auto* component = dynamic_cast<RCTComponentViewProtocol*>(&view);
        return component && component->nativeID() == id;
    });
}

// Owns what a screen needs to stay mounted: the script host, the surfaces and the windows. Screens
// shown earlier in a test therefore remain in place while later ones are added.
class KeyboardTrackingViewTest : public testing::Test {
protected:
    void SetUp() override {
        UIApplication::resetSharedApplication();
        // The manager is registered before the script host is made, so the scripts can render the
        // tracking view by name and call its module from the start.
        KeyboardTrackingViewTempManager::registerModule();
        scripts = std::make_unique<ModuleHost>(kChatScreens);
    }
    void TearDown() override {
        // Surfaces stop first and the main queue is drained while the script host still exists, so
        // work queued by the unmounting doesn't run after the host is gone. The windows and the
        // application go last.
        for (auto& surface : surfaces) surface->stop();
        NSRunLoop::mainRunLoop().runPending();
        scripts.reset();
        windows.clear();
        UIApplication::resetSharedApplication();
    }

    // The parts a test works on. The input is the text view inside the component, since that is
    // what takes the focus; input and list are null if the lookup fails.
    struct Screen {
        std::shared_ptr<RCTSurfaceHostingView> hosting;
        std::shared_ptr<KeyboardTrackingViewTemp> tracking;
        std::shared_ptr<UIView> input;
        std::shared_ptr<UIScrollView> list;
    };
    // Mounts a screen; `beforeWindow` runs on it before it moves into a window, where the
    // tracking view sets itself up on the next turn of the main queue.
    Screen show(ScriptValue props, const std::function<void(Screen&)>& beforeWindow = {},
                const std::shared_ptr<UIViewController>& inController = nullptr) {
        auto surface = scripts->host()->createSurface("Chat", props);
        surfaces.push_back(surface);
        Screen screen;
        screen.hosting = RCTSurfaceHostingView::create(
            surface, RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
        screen.hosting->setFrame(CGRectMake(0, 0, 393, 852));
        // Mounting needs turns of the main run loop, so layout and search are repeated until the
        // tracking view turns up in the tree.
        NSRunLoop::mainRunLoop().runUntil([&] {
            screen.hosting->layoutIfNeeded();
            screen.tracking = std::dynamic_pointer_cast<KeyboardTrackingViewTemp>(findView(
                screen.hosting, [](UIView& v) { return dynamic_cast<KeyboardTrackingViewTemp*>(&v); }));
            return screen.tracking != nullptr;
        });
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure and goes on.
        EXPECT_TRUE(screen.tracking) << "the screen did not mount";
        auto input =
            std::dynamic_pointer_cast<RCTTextInputComponentView>(viewWithNativeID(screen.hosting, "input"));
        screen.input = input ? input->backedTextInputView() : nullptr;
        // The nested layout has no view called "list"; there the inner one is taken, which shares
        // its parent with the tracking view. Without a layout prop the default is an empty string
        // and the plain layout's list is used.
        screen.list = std::dynamic_pointer_cast<UIScrollView>(
            viewWithNativeID(screen.hosting, props.value("layout", "") == "nested" ? "inner" : "list"));
        if (beforeWindow)
            beforeWindow(screen);
        auto window = UIWindow::create();
        windows.push_back(window);
        // With a controller the screen goes into that controller's view, under a tab bar
        // controller at the window's root, so the tracking view can find a real tab bar. Without
        // one it goes straight into the window.
        if (inController) {
            auto tabs = UITabBarController::create();
            tabs->setViewControllers({inController});
            window->setRootViewController(tabs);
            window->makeKeyAndVisible();
            inController->view()->addSubview(screen.hosting);
        } else {
            window->makeKeyAndVisible();
            window->addSubview(screen.hosting);
        }
        // Runs the set-up that entering the window has queued, so callers get a screen whose
        // insets and accessory view can be checked at once.
        NSRunLoop::mainRunLoop().runPending();
        screen.hosting->layoutIfNeeded();
        return screen;
    }
    // Builds the props for a screen. The scripts merge the second argument over the style holding
    // the height, so a style given there would replace that height.
    static ScriptValue chat(CGFloat height, ScriptValue tracking = ScriptValue::object()) {
        return {{"height", height}, {"tracking", std::move(tracking)}};
    }
    // Focuses the input and lets the keyboard finish showing.
    static void showKeyboard(const Screen& screen) {
        // A failed assertion here leaves this helper and not the calling test, which then carries
        // on without a keyboard.
        ASSERT_TRUE(screen.input->becomeFirstResponder());
        PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
    }

    PlatformSandbox sandbox;
    std::unique_ptr<ModuleHost> scripts;
    std::vector<std::shared_ptr<RCTSurface>> surfaces;
    std::vector<std::shared_ptr<UIWindow>> windows;
};

// The inset is the view's height plus its shift. Hidden, with 34 points of safe area: 60 + 34 =
// 94. With the keyboard up: 60 + 300 = 360, because the keyboard's height already covers the safe
// area.
TEST_F(KeyboardTrackingViewTest, FollowsTheKeyboardAboveTheSafeAreaAndInsetsTheList) {
    auto screen = show(chat(60, {{"useSafeArea", true}}));
    ASSERT_EQ(screen.tracking->scrollViewToManage(), screen.list);
    EXPECT_EQ(screen.tracking->transform().ty, -34) << "hidden keyboard: above the home indicator";
    EXPECT_EQ(screen.list->contentInset().bottom, 94);
    EXPECT_EQ(screen.list->scrollIndicatorInsets().bottom, 94);
    EXPECT_EQ(screen.list->contentInsetAdjustmentBehavior(),
              UIScrollViewContentInsetAdjustmentBehavior::Never);
    // The input must carry this accessory view, because the keyboard's height and state are read
    // from it below.
    EXPECT_EQ(screen.input->inputAccessoryView(), screen.tracking->observingInputAccessoryView());

    showKeyboard(screen);
    EXPECT_EQ(screen.tracking->observingInputAccessoryView()->keyboardHeight(), 300);
    EXPECT_EQ(screen.tracking->transform().ty, -300);
    EXPECT_EQ(screen.list->contentInset().bottom, 360) << "no safe-area part while the keyboard is up";

    // The user drags the keyboard down to 100 points: the view follows frame by frame.
    UIKeyboardSystem::shared().moveHostViewTo(852 - 100 - 60);
    // The host view's top was moved to 852 - 100 - 60 = 692, which leaves 100 points of keyboard
    // below a 60-point bar. The shift is then 100 and the inset 100 + 60.
    EXPECT_EQ(screen.tracking->transform().ty, -100);
    EXPECT_EQ(screen.list->contentInset().bottom, 160);

    screen.input->resignFirstResponder();
    PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
    EXPECT_EQ(screen.tracking->observingInputAccessoryView()->keyboardState(), keyboardStateHidden);
    EXPECT_EQ(screen.tracking->transform().ty, -34);
    EXPECT_EQ(screen.list->contentInset().bottom, 94);
}

// A tab bar already lifts the view off the screen's bottom, so its height is taken off the
// keyboard's: the shift is 300 - 83 = 217 points upwards, where 83 is 49 for the bar and 34 for
// the safe area.
TEST_F(KeyboardTrackingViewTest, BottomTabsAreMeasuredOnTheRealTabBar) {
    auto content = std::make_shared<UIViewController>();
    auto screen = show(chat(60, {{"usesBottomTabs", true}}), {}, content);
    auto tabs = content->tabBarController();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->tabBar()->frame().size.height, 49 + 34);
    EXPECT_EQ(screen.tracking->getTabBarHeight(), 83);
    showKeyboard(screen);
    EXPECT_EQ(screen.tracking->transform().ty, 83 - 300);

    tabs->tabBar()->setHidden(true);
    // The explicit update makes the view measure again after the bar was hidden; the tab bar now
    // counts as 0 and the full 300 points apply.
    screen.tracking->updateTransformAndInsets();
    EXPECT_EQ(screen.tracking->transform().ty, -300) << "a hidden tab bar takes no room";
}

// The keyboard raises the inset from 60 to 360, so the offset has to move by 300 from its start at
// 100: to 400 in a normal list, to -200 in an inverted one. During a drag it stays at 100, since
// the user's finger decides.
TEST_F(KeyboardTrackingViewTest, FixedOffsetKeepsTheContentInPlaceUnlessTheUserDrags) {
    struct Case {
        bool inverted;
        bool dragging;
        CGFloat expectedOffset;
    };
    for (const Case& c : {Case{false, false, 400}, Case{true, false, -200}, Case{false, true, 100}}) {
        SCOPED_TRACE(testing::Message() << "inverted " << c.inverted << ", dragging " << c.dragging);
        auto screen =
            show(chat(60, {{"scrollBehavior", "KeyboardTrackingScrollBehaviorFixedOffset"}}), [&](Screen& s) {
                // A negative vertical scale on the list's parent is what makes the list count as
                // inverted. It is applied before the window, so the set-up there finds it and puts
                // the inset at the top.
                if (c.inverted)
                    s.list->superview()->setTransform(CGAffineTransformMakeScale(1, -1));
            });
        ASSERT_EQ(screen.tracking->scrollIsInverted(), c.inverted);
        screen.list->setContentOffset({0, 100});
        if (c.dragging)
            screen.tracking->scrollViewWillBeginDragging(*screen.list);
        showKeyboard(screen);
        EXPECT_EQ(c.inverted ? screen.list->contentInset().top : screen.list->contentInset().bottom, 360);
        EXPECT_EQ(screen.list->contentOffset().y, c.expectedOffset);
        // The keyboard is shared by the screens of this loop; it has to be down again before the
        // next case measures its own change.
        screen.input->resignFirstResponder();
        PlatformClock::advance(0.25);
    }
}

TEST_F(KeyboardTrackingViewTest, TheFocusedInputInsideTheListScrollsAboveTheKeyboard) {
    // A 40-point field 1000 points down the 500-point list: with the keyboard up the list
    // shows 500 - 360 = 140 points, so the field and its 20-point margin end at offset
    // 1000 + 60 - 140 = 920. Only a field inside the managed list, and only when asked.
    struct Case {
        bool scrollToFocusedInput;
        bool focusInsideList;
        CGFloat expectedOffset;
    };
    for (const Case& c : {Case{true, true, 920}, Case{false, true, 0}, Case{true, false, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << "asked " << c.scrollToFocusedInput << ", inside " << c.focusInsideList);
        std::shared_ptr<UITextField> field;
        auto screen = show(chat(60, {{"scrollToFocusedInput", c.scrollToFocusedInput}}), [&](Screen& s) {
            field = UITextField::create(CGRectMake(0, 1000, 393, 40));
            // The field goes into the list's content view, so its 1000 points are measured in the
            // scrolled content. In the third case it is there but the focus goes to the input
            // outside the list, and the offset stays at 0.
            s.list->subviews().front()->addSubview(field);
        });
        ASSERT_EQ(screen.tracking->scrollViewToManage(), screen.list);
        ASSERT_TRUE((c.focusInsideList ? std::static_pointer_cast<UIView>(field) : screen.input)
                        ->becomeFirstResponder());
        PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
        EXPECT_EQ(screen.list->contentInset().bottom, 360);
        EXPECT_EQ(screen.list->contentOffset().y, c.expectedOffset);
        // Either field may hold the focus, so the keyboard system is asked which one to release.
        UIKeyboardSystem::shared().firstResponder()->resignFirstResponder();
        PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
    }
}

// The inset at the top is 80, so the list rests at offset -80. Pulling it 50 points further, to
// -130, is still within the limit; -131 is the first whole point that gives the input the focus.
TEST_F(KeyboardTrackingViewTest, PullingAnInvertedListPastItsEndRevealsTheKeyboard) {
    auto screen = show(chat(80, {{"revealKeyboardInteractive", true}}), [](Screen& s) {
        s.list->superview()->setTransform(CGAffineTransformMakeScale(1, -1));
    });
    ASSERT_TRUE(screen.tracking->scrollIsInverted());
    ASSERT_EQ(screen.list->contentInset().top, 80);
    ASSERT_EQ(screen.tracking->lastSetUpInput(), screen.input);
    auto pan = std::make_shared<UIPanGestureRecognizer>();
    screen.list->addGestureRecognizer(pan);

    screen.list->setContentOffset({0, -130});
    EXPECT_FALSE(screen.input->isFirstResponder()) << "80 + 50 is not past the limit";
    screen.list->setContentOffset({0, -131});
    EXPECT_TRUE(screen.input->isFirstResponder());
    // The list's pan recognizer has to be enabled once the keyboard is revealed, or the user could
    // no longer scroll.
    EXPECT_TRUE(pan->isEnabled());
}

TEST_F(KeyboardTrackingViewTest, AViewWithoutHeightSetsItselfUpAfterFifteenRetries) {
    // The set-up on the content's appearance has run; an input added later waits for the
    // set-up that moving into the window starts.
    std::shared_ptr<UITextField> late;
    auto screen = show(chat(0), [&](Screen& s) {
        NSRunLoop::mainRunLoop().runPending();
        late = UITextField::create();
        s.tracking->superview()->addSubview(late);
    });
    // The set-up waits 1.5 seconds in total, which over fifteen retries is 0.1 seconds apiece. At
    // 1.45 the late input has no accessory view; the last 0.05 completes the wait.
    PlatformClock::advance(1.45);
    EXPECT_FALSE(late->inputAccessoryView());
    PlatformClock::advance(0.05);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(late->inputAccessoryView(), screen.tracking->observingInputAccessoryView());
}

// The outer list is a child of the screen and the inner one lies a level deeper, so a
// breadth-first search meets the outer first. The same-parent option rules it out, since the
// tracking view's parent is the holder, and leaves the inner list.
TEST_F(KeyboardTrackingViewTest, ManagesTheFirstListBreadthFirstOrOnlyOneBesideIt) {
    auto anyList = show({{"height", 60}, {"layout", "nested"}, {"tracking", ScriptValue::object()}});
    EXPECT_EQ(anyList.tracking->scrollViewToManage(), viewWithNativeID(anyList.hosting, "outer"));

    auto sameParent = show({{"height", 60},
                            {"layout", "nested"},
                            {"tracking", {{"requiresSameParentToManageScrollView", true}}}});
    EXPECT_EQ(sameParent.tracking->scrollViewToManage(), viewWithNativeID(sameParent.hosting, "inner"));
}

TEST_F(KeyboardTrackingViewTest, WebViewContentAnswersItsOwnTrackingViewsAccessory) {
    std::vector<std::shared_ptr<WKWebView>> webViews;
    auto addWebView = [&](Screen& s) {
        auto web = WKWebView::create(CGRectMake(0, 0, 100, 100));
        s.tracking->superview()->addSubview(web);
        webViews.push_back(web);
    };
    // Both screens are alive together, so an accessory view kept once for the whole class would
    // give one of the web views the wrong answer.
    auto first = show(chat(60), addWebView);
    auto second = show(chat(60), addWebView);
    ASSERT_EQ(webViews.size(), 2u);
    EXPECT_EQ(webViews[0]->contentView()->inputAccessoryView(),
              first.tracking->observingInputAccessoryView());
    EXPECT_EQ(webViews[1]->contentView()->inputAccessoryView(),
              second.tracking->observingInputAccessoryView());

    // A later view made where an earlier one was (whatever its address) still sets up its
    // web views: nothing is registered under a name built from the address.
    std::weak_ptr<KeyboardTrackingViewTemp> gone = first.tracking;
    // Stopping the surface unmounts the view and clearing the struct drops the test's own
    // references. The weak pointer then proves that the view is really gone before the third
    // screen is made.
    surfaces[0]->stop();
    first = {};
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(gone.expired());
    auto third = show(chat(60), addWebView);
    EXPECT_EQ(webViews[2]->contentView()->inputAccessoryView(),
              third.tracking->observingInputAccessoryView());

    auto plain = WKWebView::create();
    plain->contentView()->setRuntimeClassName("WKContentView");
    third.tracking->superview()->addSubview(plain);
    // This web view was added after the screen's set-up, so the set-up is run again by hand. It
    // must pass over a content view with this class name and leave it without an accessory.
    third.tracking->initializeAccessoryViewsAndHandleInsets();
    EXPECT_FALSE(plain->contentView()->inputAccessoryView()) << "no web content view to set up";
}

TEST_F(KeyboardTrackingViewTest, ScriptsReadNativePropsAndScrollToStart) {
    auto screen = show(
        chat(60), [](Screen& s) { s.list->superview()->setTransform(CGAffineTransformMakeScale(1, -1)); });
    showKeyboard(screen);
    auto answer = scripts->call("KeyboardTrackingViewTempManager", "getNativeProps",
                                ScriptValue::array({screen.tracking->tag()}));
    ASSERT_TRUE(answer.resolved) << answer.message;
    // The inset is reported negated, 60 + 300 = 360 becoming -360, which is also the offset at
    // which an inverted list is at its start.
    EXPECT_EQ(answer.value,
              (ScriptValue{{"trackingViewHeight", 60}, {"keyboardHeight", 300}, {"contentTopInset", -360}}));

    // Moves the list away from its start, so that reaching -360 can only come from the script's
    // call. That call takes effect on a later turn, hence the wait.
    screen.list->setContentOffset({0, 500});
    scripts->evaluate("NativeModules.KeyboardTrackingViewTempManager.scrollToStart(" +
                      std::to_string(screen.tracking->tag()) + ")");
    NSRunLoop::mainRunLoop().runUntil([&] { return screen.list->contentOffset().y == -360; });
    EXPECT_EQ(screen.list->contentOffset().y, -360);

    // An unknown tag rejects the promise with a code and a message naming the tag, and doesn't
    // leave the script waiting.
    auto missing =
        scripts->call("KeyboardTrackingViewTempManager", "getNativeProps", ScriptValue::array({999}));
    EXPECT_FALSE(missing.resolved);
    EXPECT_EQ(missing.code, "1");
    EXPECT_EQ(missing.message, "Error: cannot find KeyboardTrackingViewTemp with tag #999");
    EXPECT_EQ(scripts->evaluate(
                  "NativeModules.KeyboardTrackingViewTempManager.KeyboardTrackingScrollBehaviorFixedOffset"),
              2);
}

TEST_F(KeyboardTrackingViewTest, TouchesBelowTheViewReachTheBottomViewOnlyWhenAllowed) {
    auto screen = show(chat(60, {{"addBottomView", true}, {"bottomViewColor", "#FF0000"}}));
    auto bottom = screen.tracking->bottomView();
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->frame(), CGRectMake(0, 60, 393, 100));
    EXPECT_TRUE(bottom->backgroundColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1)));
    // The point lies 30 points below the 60-point view but inside the bottom view, which spans 60
    // to 160. A hit test outside the bounds finds it once the flag is set.
    EXPECT_FALSE(screen.tracking->hitTest({10, 90}, nullptr));
    screen.tracking->allowHitsOutsideBounds = true;
    EXPECT_EQ(screen.tracking->hitTest({10, 90}, nullptr), bottom);

    showKeyboard(screen);
    EXPECT_EQ(screen.tracking->bottomViewHeight(), 0) << "the keyboard fills the gap";
    // Turning the prop off takes the bottom view out of the tree. The test's own pointer keeps the
    // object alive so that its parent can still be checked.
    screen.tracking->setProps({{"addBottomView", false}});
    EXPECT_FALSE(bottom->superview());
}

}  // namespace
