/*
 * Drives component screens and externally created ones through rendering, appearance, layout,
 * options, search, previews and teardown. Screens mostly come from the fixture's makeScreen; show
 * puts a root in the window where appearance or layout matters. Results are read from the view
 * tree or from the events that the script bundle recorded. Those events can arrive after the call
 * that caused them, so a test waits for a line before it compares a list, and clears the record
 * first when it wants just the events of one step.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/screens/CVXExternalViewController.h"
#include "navigation/topbar/CVXButtonsPresenter.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIViewControllerPreviewing.h"
#include "tests/navigation/screens/ScreenFixture.h"
#include "tests/navigation/support/TestControllers.h"

using ComponentScreen = ScreenFixture;

// Covers both ways of becoming ready: the first render has to wait for its content, while a later
// one finds the content already there.
TEST_F(ComponentScreen, RendersOneHostedViewAndIsReadyOncePerCallback) {
    auto screen = makeScreen("s1");
    screen->setWaitForRender(true);
    int ready = 0;
    screen->setReactViewReadyCallback([&] { ++ready; });
    screen->render();
    auto hosted = screen->reactView();
    ASSERT_TRUE(hosted);
    EXPECT_EQ(hosted->componentType(), "Component");
    EXPECT_EQ(ready, 0) << "a screen that waits is ready only once its content has appeared";
    // Turning the main run loop is what lets the content appear. The check for 0 above comes
    // before any turn, so it proves that render itself did not call back.
    ASSERT_TRUE(waitFor([&] { return ready == 1; }));
    EXPECT_TRUE(hosted->isMounted());

    // Rendered again: the same hosted view, ready at once.
    screen->setReactViewReadyCallback([&] { ++ready; });
    // No loop turn happens between this call and the check, so the step from 1 to 2 proves one
    // synchronous call. A second hosted view, or a second wait, would fail the checks below.
    screen->render();
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(screen->reactView(), hosted);
    EXPECT_EQ(hosted->superview(), screen->view());
}

TEST_F(ComponentScreen, AScreenThatDoesNotWaitIsReadyBeforeItsContentExists) {
    auto screen = makeScreen("s1");
    // Starts as true so that a callback that is never called fails the test, just as one that
    // comes too late does.
    bool hostedWhenReady = true;
    screen->setReactViewReadyCallback([&] { hostedWhenReady = screen->reactView() != nullptr; });
    screen->render();
    EXPECT_FALSE(hostedWhenReady);
    // The hosted view exists as soon as render returns. Only its creation is checked here, not
    // that it is mounted.
    EXPECT_TRUE(screen->reactView());
}

TEST_F(ComponentScreen, AppearanceEventsGoToTheContentThenTheBarComponents) {
    // The title component and the button component carry ids of their own, t1 and c1, so their
    // events can be told apart from those of the screen s1.
    auto first = makeScreen(
        "s1", {{"topBar",
                {{"title", {{"component", {{"name", "Title"}, {"componentId", "t1"}}}}},
                 {"rightButtons",
                  {{{"id", "b"}, {"component", {{"name", "NarrowButton"}, {"componentId", "c1"}}}}}}}}});
    auto nav = UINavigationController::create(first);
    show(nav);
    // All three lines must be in before the record is cleared. A late one from this first
    // appearance would otherwise land in the list compared after the push.
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear s1"));
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear t1"));
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear c1"));

    clearEvents();
    auto second = makeScreen("s2");
    nav->pushViewController(second, false);
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear s2"));
    // The comparison covers content, number and order. The old screen's three disappear lines come
    // before the new screen's first line, and s2 adds just two lines because it has no components
    // in its bar.
    EXPECT_EQ(eventLines(),
              (std::vector<std::string>{"CVX.ComponentDidDisappear s1", "CVX.ComponentDidDisappear t1",
                                        "CVX.ComponentDidDisappear c1", "CVX.ComponentWillAppear s2",
                                        "CVX.ComponentDidAppear s2"}));

    clearEvents();
    nav->popViewControllerAnimated(false);
    // This is the last line of the expected sequence, so the list is complete once it has arrived.
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear c1"));
    // A pop interleaves differently from the push above: all of s1's will-appear lines come first,
    // then s2 disappears, then s1's did-appear lines follow. Within each group the content still
    // precedes the title, and the title the button.
    EXPECT_EQ(eventLines(),
              (std::vector<std::string>{"CVX.ComponentWillAppear s1", "CVX.ComponentWillAppear t1",
                                        "CVX.ComponentWillAppear c1", "CVX.ComponentDidDisappear s2",
                                        "CVX.ComponentDidAppear s1", "CVX.ComponentDidAppear t1",
                                        "CVX.ComponentDidAppear c1"}));
    // The first event is the will-appear of s1. Its body holds the name under which the component
    // is registered, not the screen's id.
    auto body = events().front().body;
    EXPECT_EQ(body["componentName"], "Screen");
    EXPECT_EQ(body["componentType"], "Component");
}

TEST_F(ComponentScreen, TheContentSitsBetweenTheBarsUnlessItDrawsBehindThem) {
    const auto& settings = PlatformSettings::current();
    const CGFloat width = settings.screenWidth, height = settings.screenHeight;

    // Outside any container: the whole view.
    auto alone = makeScreen("alone");
    show(alone);
    EXPECT_EQ(alone->reactView()->frame(), CGRectMake(0, 0, width, height));

    // Under a visible bar: below it, down to the bottom edge (no tab bar).
    auto stacked = makeScreen("stacked");
    auto nav = UINavigationController::create(stacked);
    show(nav);
    // Read after show, which has attached the stack and run pending work, so the inset includes
    // the navigation bar.
    const CGFloat top = stacked->view()->safeAreaInsets().top;
    EXPECT_GT(top, settings.safeAreaTop) << "the bar adds to the safe area";
    // What the bar takes from the top is also taken from the height. With a screen 800 high and a
    // top inset of 100, the content starts at y 100 and is 700 high.
    EXPECT_EQ(stacked->reactView()->frame(), CGRectMake(0, top, width, height - top));
    // No layout pass is requested after the merge, so mergeOptions has to move the content by
    // itself, here and when the option is turned back.
    stacked->mergeOptions(options({{"topBar", {{"drawBehind", true}}}}));
    EXPECT_EQ(stacked->reactView()->frame(), CGRectMake(0, 0, width, height));
    stacked->mergeOptions(options({{"topBar", {{"drawBehind", false}}}}));
    EXPECT_EQ(stacked->reactView()->frame().origin.y, top);
    nav->setNavigationBarHidden(true);
    // The bar was hidden on the container, not through the screen's options, so both views are
    // laid out before the frame is read, the container's first.
    nav->view()->layoutIfNeeded();
    stacked->view()->layoutIfNeeded();
    EXPECT_EQ(stacked->reactView()->frame().origin.y, 0) << "a hidden bar leaves the top to the content";

    // In a tab: above the tab bar, unless it draws behind or the tab bar is hidden.
    auto tabbed = makeScreen("tabbed");
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({tabbed}, false);
    show(tabs);
    // No navigation controller is involved here, so the content starts at y 0 and only the bottom
    // inset shortens it: 800 high with an inset of 80 leaves 720.
    const CGFloat bottom = tabbed->view()->safeAreaInsets().bottom;
    EXPECT_GT(bottom, settings.safeAreaBottom);
    EXPECT_EQ(tabbed->reactView()->frame(), CGRectMake(0, 0, width, height - bottom));
    tabbed->setDrawBehindBottomTabs(true);
    EXPECT_EQ(tabbed->reactView()->frame().size.height, height);
    tabbed->setDrawBehindBottomTabs(false);
    tabs->tabBar()->setHidden(true);
    // The tab bar was hidden directly, behind the screen's back, so the test asks for a new frame
    // explicitly. setDrawBehindBottomTabs needed no such call.
    tabbed->updateReactViewFrame();
    EXPECT_EQ(tabbed->reactView()->frame().size.height, height);
}

TEST_F(ComponentScreen, ExternalComponentsShowAsScreens) {
    CVXExternalComponentStore store;
    // Filled by the second creator, which shows that the props in the layout info reach it
    // unchanged.
    ScriptValue seen;
    store.registerExternalHostComponent("Native", [](const ScriptValue&, const std::shared_ptr<RCTHost>&) {
        return std::make_shared<UIViewController>();
    });
    // Registering a name again replaces its creator. The two are told apart by the title, which
    // the first one never sets.
    store.registerExternalHostComponent("Native",
                                        [&](const ScriptValue& props, const std::shared_ptr<RCTHost>& h) {
                                            seen = props;
                                            EXPECT_EQ(h, host);
                                            auto vc = std::make_shared<UIViewController>();
                                            vc->setTitle("second");
                                            return vc;
                                        });
    auto info = CVXLayoutInfo::create("e1", "Native", ScriptValue{{"greeting", "hi"}});
    auto wrapped = store.getExternalHostComponent(*info, host);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->title(), "second") << "the later creator replaced the first";
    EXPECT_EQ(seen, (ScriptValue{{"greeting", "hi"}}));

    auto presenter = std::make_shared<CVXComponentPresenter>(
        registry, nullptr, std::make_shared<CVXButtonsPresenter>(registry, emitter));
    // The wrapped controller is handed over at creation, and the checks that follow run before
    // render: it is already a child, and its view already sits in the screen's view.
    auto screen = CVXExternalViewController::create(
        info, emitter, presenter,
        options({{"topBar",
                  {{"title", {{"text", "External"}}}, {"rightButtons", {{{"id", "x"}, {"text", "X"}}}}}}}),
        nullptr, wrapped);
    // Both controllers answer with one navigation item. That is how options given to the screen
    // reach the bar of a controller that knows nothing of them: the item's title becomes
    // "External".
    EXPECT_EQ(screen->navigationItem(), wrapped->navigationItem());
    EXPECT_EQ(wrapped->navigationItem()->title(), "External");
    EXPECT_EQ(wrapped->parentViewController(), screen);
    EXPECT_EQ(wrapped->view()->superview(), screen->view());
    // Nothing is hosted from script, so code that handles such a screen must cope with a null
    // reactView.
    EXPECT_FALSE(screen->reactView());

    screen->setWaitForRender(true);
    int ready = 0;
    screen->setReactViewReadyCallback([&] { ++ready; });
    // Even with waiting switched on, the callback has run by the time render returns, since there
    // is no script content to wait for.
    screen->render();
    EXPECT_EQ(ready, 1) << "an external screen never waits";

    show(UINavigationController::create(screen));
    EXPECT_EQ(wrapped->navigationItem()->rightBarButtonItems().size(), 1u);
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear e1"));
    auto heard = events();
    // Exactly one will-appear and one did-appear: wrapping a controller must not double the
    // events.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].name, "CVX.ComponentWillAppear");
    // The whole body is compared, so an extra key would fail too. The props, such as greeting, are
    // not sent along.
    EXPECT_EQ(
        heard[0].body,
        (ScriptValue{{"componentId", "e1"}, {"componentName", "Native"}, {"componentType", "Component"}}));

    // Taking the root away makes the screen disappear while the host is still running and can
    // record the event.
    window->setRootViewController(nullptr);
    ASSERT_TRUE(waitForLine("CVX.ComponentDidDisappear e1"));

    // No creator of that name: an empty screen.
    auto unknown = CVXLayoutInfo::create("e2", "Unknown");
    EXPECT_FALSE(store.getExternalHostComponent(*unknown, host));
    // Creation has to accept a null presenter, null options and a null child, and then leaves the
    // view without subviews.
    auto empty = CVXExternalViewController::create(unknown, emitter, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(empty->view()->subviews().empty());
}

TEST_F(ComponentScreen, TheSearchBarReportsTextFocusAndCancel) {
    auto screen =
        makeScreen("s1", {{"topBar", {{"searchBar", {{"visible", true}, {"cancelText", "Stop"}}}}}});
    show(UINavigationController::create(screen));
    auto search = screen->navigationItem()->searchController();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->searchBar()->cancelButtonText(), "Stop");
    clearEvents();

    search->searchBar()->simulateTyping("abc");
    // One typing step may report more than one update, so the test looks for the one whose text is
    // "abc" instead of taking the first.
    ASSERT_TRUE(waitFor([&] {
        for (const auto& event : events())
            if (event.name == "CVX.SearchBarUpdated" && event.body.value("text", "") == "abc")
                return true;
        return false;
    }));
    // The wait above guarantees at least one match, so these checks cannot be skipped silently.
    for (const auto& event : events()) {
        if (event.name == "CVX.SearchBarUpdated" && event.body.value("text", "") == "abc") {
            EXPECT_EQ(event.body["componentId"], "s1");
            EXPECT_EQ(event.body["isFocused"], true);
        }
    }
    search->searchBar()->simulateCancelButtonTap();
    EXPECT_TRUE(waitForLine("CVX.SearchBarCancelPressed s1"));
}

TEST_F(ComponentScreen, PreviewActionsBecomeItemsThatReportTheirIds) {
    // Explicit arrays keep lists with one entry or none as lists. An entry with nested actions is
    // expected to become a group, while "plain", whose list is empty, must stay a simple action.
    const ScriptValue actions = ScriptValue::array(
        {{{"id", "delete"}, {"title", "Delete"}, {"style", "destructive"}},
         {{"id", "more"},
          {"title", "More"},
          {"style", "selected"},
          {"actions",
           ScriptValue::array(
               {{{"id", "one"}, {"title", "One"}},
                {{"id", "two"}, {"title", "Two"}, {"actions", ScriptValue::array({{{"id", "deep"}}})}}})}},
         {{"id", "plain"}, {"title", "Plain"}, {"actions", ScriptValue::array()}}});
    auto screen = makeScreen("s1", {{"preview", {{"actions", actions}}}});
    auto items = screen->previewActionItems();
    ASSERT_EQ(items.size(), 3u);
    auto destructive = std::dynamic_pointer_cast<CVXPreviewAction>(items[0]);
    ASSERT_TRUE(destructive);
    EXPECT_EQ(destructive->style(), CVXPreviewActionStyle::Destructive);
    auto group = std::dynamic_pointer_cast<CVXPreviewActionGroup>(items[1]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), "More");
    // For this group the style "selected" comes out as Default, unlike "destructive" on the first
    // action.
    EXPECT_EQ(group->style(), CVXPreviewActionStyle::Default);
    ASSERT_EQ(group->actions().size(), 2u);
    auto plain = std::dynamic_pointer_cast<CVXPreviewAction>(items[2]);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->style(), CVXPreviewActionStyle::Default);

    // Entry "two" has nested actions of its own and still reports its own id when performed. The
    // line joins the screen's id and the button's id: "s1 two".
    group->actions()[1]->perform(nullptr);
    EXPECT_TRUE(waitForLine("CVX.NavigationButtonPressed s1 two"));

    // Peek and commit.
    auto previewing = screen->registerForPreviewingWithDelegate(screen, screen->view());
    ASSERT_TRUE(previewing);
    // Without a preview controller a peek yields nothing, so no preview starts.
    EXPECT_FALSE(previewing->peek(CGPointZero));
    auto preview = std::make_shared<UIViewController>();
    screen->setPreviewController(preview);
    EXPECT_EQ(previewing->peek(CGPointZero), preview);
    previewing->commit();  // no callback: nothing
    UIViewControllerPtr committed;
    screen->setPreviewCallback([&](const UIViewControllerPtr& vc) { committed = vc; });
    // A new peek comes before each commit. The callback then receives the screen itself, not the
    // controller that was shown as the preview.
    EXPECT_EQ(previewing->peek(CGPointZero), preview);
    previewing->commit();
    EXPECT_EQ(committed, screen);
}

TEST_F(ComponentScreen, OptionsResolveThroughTheAncestorsButNotTheDefaults) {
    // The last argument holds the defaults. They carry a testID that appears nowhere else, so any
    // leak into the resolved options would be visible.
    auto screen = makeScreen("s1", {{"topBar", {{"title", {{"text", "Own"}}}}}},
                             {{"topBar", {{"testID", "from-defaults"}}}});
    auto stack = TestStack::create(
        "stack", {screen},
        {{"topBar", {{"title", {{"text", "Stack"}}}, {"backButton", {{"visible", false}}}}}});
    // The nearest value wins and gaps are filled from above: the title stays "Own" over "Stack",
    // while the hidden back button comes from the stack.
    auto resolved = screen->resolveOptions();
    EXPECT_EQ(resolved->topBar->title->text->get(), "Own");
    // Passing true as the fallback makes the check meaningful: false can only come from a value
    // that was really set.
    EXPECT_FALSE(resolved->topBar->backButton->visible->withDefault(true));
    EXPECT_FALSE(resolved->topBar->testID->hasValue());

    // The parent changes after the screen has already resolved once, so a result kept from the
    // earlier call would fail here.
    stack->mergeOptions(options({{"topBar", {{"drawBehind", true}}}}));
    EXPECT_TRUE(screen->resolveOptions()->topBar->drawBehind->get());

    // Containers that set nothing wrapped around the tree, then given options: the
    // screen's resolve follows each step.
    auto bare = TestStack::create("bare", {stack});
    auto outer = TestContainer::create("outer", {bare});
    EXPECT_TRUE(screen->resolveOptions()->topBar->drawBehind->get());
    EXPECT_FALSE(screen->resolveOptions()->topBar->testID->hasValue());
    outer->mergeOptions(options({{"topBar", {{"testID", "from-outer"}}}}));
    EXPECT_EQ(screen->resolveOptions()->topBar->testID->get(), "from-outer");
    // bare stands between the screen and outer, so its testID now hides "from-outer". Distance in
    // the tree decides, not simply which containers have a value.
    bare->mergeOptions(options({{"topBar", {{"testID", "from-bare"}}}}));
    EXPECT_EQ(screen->resolveOptions()->topBar->testID->get(), "from-bare");
    // Resolving at the top also looks downwards: outer has no title of its own and returns the
    // screen's.
    EXPECT_EQ(outer->resolveOptions()->topBar->title->text->get(), "Own");

    screen->screenPopped();
    EXPECT_TRUE(waitForLine("CVX.ScreenPopped s1"));

    screen->render();
    auto hosted = screen->reactView();
    ASSERT_TRUE(hosted);
    // Destroying the container reaches the screen inside it. The local hosted pointer keeps the
    // view alive, so the test can also check that it has left its superview.
    LayoutProtocol::destroy(stack);
    EXPECT_FALSE(screen->reactView());
    EXPECT_FALSE(hosted->superview());
}
