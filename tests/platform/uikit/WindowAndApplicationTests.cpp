/*
 * Drives windows, the shared application, appearance proxies and rotation the way an app would,
 * and checks what each reports afterwards. The tests work on process-wide state: platform
 * settings, the shared application, the default notification center, appearance proxies and the
 * platform clock. Tests move time by advancing that clock, and URL completions arrive when the
 * main run loop is run, so the order of these steps is part of each scenario. Two recorder classes
 * turn the callbacks they get into strings, which lets a test compare a whole sequence, including
 * its order, in one expectation.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UIWindow.h"
#include "tests/platform/uikit/ControllerTestSupport.h"

namespace {

TEST(UIScreenTest, BoundsAndScaleFollowThePlatformSettings) {
    PlatformSettings::update([](PlatformSettings& s) {
        s.screenWidth = 820;
        s.screenHeight = 1180;
        s.screenScale = 2;
    });
    auto screen = UIScreen::mainScreen();
    EXPECT_EQ(screen->bounds(), CGRectMake(0, 0, 820, 1180));
    EXPECT_EQ(screen->scale(), 2);
    // A window created without a frame takes the screen's bounds, here 820x1180.
    EXPECT_EQ(UIWindow::create()->frame(), screen->bounds());
    // The settings are shared by the process, so without this reset later tests would run on an
    // 820x1180 screen.
    PlatformSettings::reset();
}

TEST(UIWindowTest, NewWindowIsHiddenUntilMadeKeyAndVisible) {
    auto app = UIApplication::sharedApplication();
    auto window = UIWindow::create();
    EXPECT_TRUE(window->isHidden());
    // The new window is not listed because it is hidden. The check also needs no visible window to
    // be left over from another test.
    EXPECT_TRUE(app->windows().empty());
    window->makeKeyAndVisible();
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(app->keyWindow(), window);
    EXPECT_EQ(window->safeAreaInsets().top, PlatformSettings::current().safeAreaTop);
    EXPECT_EQ(window->safeAreaInsets().bottom, PlatformSettings::current().safeAreaBottom);
}

TEST(UIWindowTest, ApplicationListsVisibleWindowsByLevelAndPassesTheKeyRoleOn) {
    auto app = UIApplication::sharedApplication();
    auto main = UIWindow::create();
    auto alert = UIWindow::create();
    auto overlay = UIWindow::create();
    // Only this window gets another level; main and overlay keep the default one.
    alert->setWindowLevel(UIWindowLevelAlert);
    main->makeKeyAndVisible();
    alert->setHidden(false);
    overlay->setHidden(false);
    // Level sorts first: alert was shown before overlay but comes after it. Windows of the same
    // level, main and overlay, keep the order in which they were shown.
    EXPECT_EQ(app->windows(), (std::vector<std::shared_ptr<UIWindow>>{main, overlay, alert}));
    EXPECT_EQ(app->keyWindow(), main);

    overlay->makeKeyWindow();
    EXPECT_TRUE(overlay->isKeyWindow());
    EXPECT_FALSE(main->isKeyWindow());
    // Hiding the key window takes it off the list and makes it give up the key role. The role goes
    // to alert, the last window left in the list, and not back to main, which held it earlier.
    overlay->setHidden(true);
    EXPECT_EQ(app->windows(), (std::vector<std::shared_ptr<UIWindow>>{main, alert}));
    EXPECT_EQ(app->keyWindow(), alert);
}

TEST(UIApplicationTest, StatusBarFrameFollowsTheShownControllersAnswer) {
    class HidingController : public UIViewController {
    public:
        bool hides = false;
        bool prefersStatusBarHidden() const override { return hides; }
    };
    auto app = UIApplication::sharedApplication();
    auto nav = UINavigationController::create(std::make_shared<HidingController>());
    auto window = showInWindow(nav);
    auto settings = PlatformSettings::current();
    // A shown status bar is as wide as the screen and as high as the top safe area.
    EXPECT_EQ(app->statusBarFrame(), CGRectMake(0, 0, settings.screenWidth, settings.safeAreaTop));
    // The flag changes without any call that announces it, so the frame has to be worked out anew
    // on each read. The answer must also come from the controller on top of the navigation stack.
    // The cast holds because that is the controller the stack was created with.
    std::static_pointer_cast<HidingController>(nav->topViewController())->hides = true;
    EXPECT_EQ(app->statusBarFrame(), CGRectZero);
}

TEST(UIApplicationTest, OpensOnlyURLsOfHandledSchemes) {
    auto app = UIApplication::sharedApplication();
    std::vector<std::string> handled;
    app->registerHandledURLScheme("https", [&](const std::string& url) {
        handled.push_back(url);
        return true;
    });
    // Without a handler the scheme still counts as one that can be opened.
    app->registerHandledURLScheme("tel");
    EXPECT_TRUE(app->canOpenURL("https://example.com/a"));
    // Schemes match whatever their case, so "HTTPS" finds the handler registered for "https".
    EXPECT_TRUE(app->canOpenURL("HTTPS://example.com"));
    EXPECT_TRUE(app->canOpenURL("tel:123"));
    EXPECT_FALSE(app->canOpenURL("mailto:a@b.c"));
    EXPECT_FALSE(app->canOpenURL("not a url"));

    std::vector<bool> results;
    app->openURL("https://example.com/a", ScriptValue::object(), [&](bool ok) { results.push_back(ok); });
    app->openURL("mailto:a@b.c", ScriptValue::object(), [&](bool ok) { results.push_back(ok); });
    // Completions are queued on the main run loop and not called from inside openURL, so nothing
    // has been reported yet.
    EXPECT_TRUE(results.empty());
    NSRunLoop::mainRunLoop().runPending();
    // The answers come in the order of the calls: true for https, false for mailto, whose scheme
    // nobody registered.
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(handled, (std::vector<std::string>{"https://example.com/a"}));
    // Refused URLs are recorded too, so this list holds both while the https handler saw just one.
    EXPECT_EQ(app->openedURLs().size(), 2u);
}

// Writes down each delegate call in order, so that one list shows both which calls came and in
// what sequence.
class StateDelegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                                  const UIApplicationLaunchOptions&) override {
        calls.push_back("didFinishLaunching");
        return true;
    }
    void applicationDidBecomeActive(const std::shared_ptr<UIApplication>&) override {
        calls.push_back("active");
    }
    void applicationWillResignActive(const std::shared_ptr<UIApplication>&) override {
        calls.push_back("resign");
    }
    void applicationDidEnterBackground(const std::shared_ptr<UIApplication>&) override {
        calls.push_back("background");
    }
    void applicationWillEnterForeground(const std::shared_ptr<UIApplication>&) override {
        calls.push_back("foreground");
    }
};

TEST(UIApplicationTest, StateChangesCallTheDelegateAndPostNotifications) {
    auto app = UIApplication::sharedApplication();
    auto delegate = std::make_shared<StateDelegate>();
    app->setDelegate(delegate);
    int backgroundNotes = 0;
    // The address of the local counter serves as the observer's identity, and the block captures
    // that counter by reference. The observer therefore has to be removed with the same address
    // before the test returns.
    NSNotificationCenter::defaultCenter().addObserver(&backgroundNotes,
                                                      UIApplicationDidEnterBackgroundNotification, nullptr,
                                                      [&](const NSNotification&) { ++backgroundNotes; });
    EXPECT_TRUE(app->launchWithOptions());
    EXPECT_EQ(app->applicationState(), UIApplicationState::Active);
    app->setApplicationState(UIApplicationState::Background);
    app->setApplicationState(UIApplicationState::Active);
    // Each change passes through an intermediate step: launching gives didFinishLaunching then
    // active, going to the background gives resign then background, and coming back gives
    // foreground then active. Three calls thus make six entries.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"didFinishLaunching", "active", "resign",
                                                         "background", "foreground", "active"}));
    EXPECT_EQ(backgroundNotes, 1);
    NSNotificationCenter::defaultCenter().removeObserver(&backgroundNotes);
}

TEST(UIApplicationTest, BackgroundTasksRunTheirExpirationHandlers) {
    auto app = UIApplication::sharedApplication();
    // Declared ahead of the call because the handler captures it by reference. By the time the
    // handler runs, it holds the identifier that the call returned.
    UIBackgroundTaskIdentifier task = UIBackgroundTaskInvalid;
    int expired = 0;
    task = app->beginBackgroundTaskWithName("upload", [&] {
        ++expired;
        app->endBackgroundTask(task);
    });
    EXPECT_NE(task, UIBackgroundTaskInvalid);
    // A task may have no handler; it still gets its own identifier and counts as running.
    auto other = app->beginBackgroundTaskWithExpirationHandler(nullptr);
    EXPECT_NE(other, task);
    EXPECT_EQ(app->runningBackgroundTaskCount(), 2u);
    app->expireBackgroundTasks();
    EXPECT_EQ(expired, 1);
    // Expiring does not end a task by itself. The first one ended itself in its handler, while the
    // one without a handler is still counted, so 2 becomes 1.
    EXPECT_EQ(app->runningBackgroundTaskCount(), 1u);
}

TEST(UIApplicationTest, BackgroundTimeRunsOnTheClockFromEachEntryIntoTheBackground) {
    // Starts from a fresh application, so that tasks still running from other tests and time
    // already spent in the background play no part.
    UIApplication::resetSharedApplication();
    auto app = UIApplication::sharedApplication();
    app->setApplicationState(UIApplicationState::Active);
    int expired = 0;
    // This handler deliberately leaves its task running; the last part of the test needs a task
    // that outlives its expiration.
    app->beginBackgroundTaskWithExpirationHandler([&] { ++expired; });
    // While active nothing runs out.
    PlatformClock::advance(100);
    EXPECT_EQ(expired, 0);
    // A return to the foreground before the time is up stops the count; the next entry
    // into the background starts a full one.
    app->setApplicationState(UIApplicationState::Background);
    PlatformClock::advance(20);
    EXPECT_EQ(app->backgroundTimeRemaining(), UIApplication::kBackgroundTaskTime - 20);
    app->setApplicationState(UIApplicationState::Active);
    PlatformClock::advance(100);
    EXPECT_EQ(expired, 0);
    app->setApplicationState(UIApplicationState::Background);
    // Half a second short of a full period. If the 20 seconds of the first stay had been carried
    // over, the task would have expired by now.
    PlatformClock::advance(UIApplication::kBackgroundTaskTime - 0.5);
    EXPECT_EQ(expired, 0);
    // Reaching the limit exactly is enough to expire the task.
    PlatformClock::advance(0.5);
    EXPECT_EQ(expired, 1);
    // A task that ignores its expiration hears it once; a new one is refused.
    PlatformClock::advance(100);
    EXPECT_EQ(expired, 1);
    // The application is still in the background with its time used up, so no new task may begin.
    EXPECT_EQ(app->beginBackgroundTaskWithExpirationHandler(nullptr), UIBackgroundTaskInvalid);
    EXPECT_TRUE(app->canOpenURL(UIApplicationOpenSettingsURLString));
    // Leaves no application behind that is in the background with its time spent.
    UIApplication::resetSharedApplication();
}

TEST(UIApplicationTest, InterfaceStyleOverrideReachesViewsWithoutTheirOwn) {
    auto app = UIApplication::sharedApplication();
    auto window = showInWindow(std::make_shared<UIViewController>());
    auto view = window->rootViewController()->view();
    EXPECT_FALSE(view->traitCollection().isDark());
    app->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_TRUE(view->traitCollection().isDark());
    // The controller's own style beats the application's: its traits turn light while the
    // application still asks for dark.
    window->rootViewController()->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Light);
    EXPECT_FALSE(window->rootViewController()->traitCollection().isDark());
    // The override sits on the shared application, so it is cleared for the tests that follow.
    app->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);
}

TEST(UIAppearanceTest, SemanticContentAttributeGoesToViewsMadeAfterwards) {
    // These two exist before any proxy is set. They show that a proxy's value is applied when a
    // view is made and never reaches back to older views.
    auto before = UIView::create();
    auto barBefore = UINavigationBar::create();
    UIAppearanceProxy::forClass<UIView>().setSemanticContentAttribute(
        UISemanticContentAttribute::ForceRightToLeft);
    UINavigationBar::appearance().setSemanticContentAttribute(UISemanticContentAttribute::ForceLeftToRight);

    EXPECT_EQ(UIView::create()->semanticContentAttribute(), UISemanticContentAttribute::ForceRightToLeft);
    // No proxy was set for the tab bar, so it takes the value of its base class UIView.
    EXPECT_EQ(UITabBar::create()->semanticContentAttribute(), UISemanticContentAttribute::ForceRightToLeft);
    // The more specific proxy wins.
    EXPECT_EQ(UINavigationBar::create()->semanticContentAttribute(),
              UISemanticContentAttribute::ForceLeftToRight);
    EXPECT_EQ(before->semanticContentAttribute(), UISemanticContentAttribute::Unspecified);
    EXPECT_EQ(barBefore->semanticContentAttribute(), UISemanticContentAttribute::Unspecified);
    // Proxy values would otherwise apply to the views that later tests create.
    UIAppearanceProxy::resetAll();
    EXPECT_EQ(UIView::create()->semanticContentAttribute(), UISemanticContentAttribute::Unspecified);
}

// What the root controller hears of a rotation, with its view's size at that moment.
class WindowRotationListener : public UIViewController {
public:
    std::vector<std::string> heard;
    void willRotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) override {
        note("will rotate", orientation, duration);
    }
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   double duration) override {
        note("will animate", orientation, duration);
    }

private:
    // Reads the view's bounds during the callback, which is what tells the old size from the new
    // one.
    void note(const std::string& what, UIInterfaceOrientation orientation, double duration) {
        CGSize size = view()->bounds().size;
        // Gives, for example, "will rotate 4 0.4 390x844". The duration 0.4 prints as "0.400000"
        // and is cut to three characters, which keeps one decimal only for durations below 10.
        heard.push_back(what + " " + std::to_string(static_cast<long>(orientation)) + " " +
                        std::to_string(duration).substr(0, 3) + " " +
                        std::to_string(static_cast<int>(size.width)) + "x" +
                        std::to_string(static_cast<int>(size.height)));
    }
};

// The window swaps its sides only between portrait and landscape; the root hears the
// first notice at the old size and the second at the new one, while the views' changes
// animate over the rotation.
TEST(UIWindowTest, ARotationTellsTheRootAndReshapesTheWindowInItsAnimation) {
    struct Turn {
        UIInterfaceOrientation orientation;
        std::vector<std::string> heard;
    };
    // Each turn starts from the orientation the previous one left, beginning with portrait at
    // 390x844, so the rows cannot be reordered. Between the two landscapes, and between the two
    // portraits, both notices carry the same size; the other turns swap the sides between the
    // notices.
    const Turn turns[] = {
        {UIInterfaceOrientation::LandscapeLeft, {"will rotate 4 0.4 390x844", "will animate 4 0.4 844x390"}},
        {UIInterfaceOrientation::LandscapeRight, {"will rotate 3 0.4 844x390", "will animate 3 0.4 844x390"}},
        {UIInterfaceOrientation::PortraitUpsideDown,
         {"will rotate 2 0.4 844x390", "will animate 2 0.4 390x844"}},
        {UIInterfaceOrientation::Portrait, {"will rotate 1 0.4 390x844", "will animate 1 0.4 390x844"}},
    };
    auto root = std::make_shared<WindowRotationListener>();
    // The explicit frame keeps the expected sizes independent of the screen settings.
    auto window = UIWindow::create(CGRectMake(0, 0, 390, 844));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    for (const auto& turn : turns) {
        SCOPED_TRACE(static_cast<long>(turn.orientation));
        root->heard.clear();
        window->rotateToInterfaceOrientation(turn.orientation, 0.4);
        EXPECT_EQ(root->heard, turn.heard);
        EXPECT_EQ(window->bounds().size, root->view()->bounds().size);
        // Runs past the 0.4 seconds so that each turn's animation is over before the next one
        // starts.
        PlatformClock::advance(0.5);
    }
    root->heard.clear();
    window->rotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft, 0.4);
    // Turning from portrait to landscape changes the root view's frame, which must add exactly one
    // animation to its layer.
    auto keys = root->view()->layer()->animationKeys();
    ASSERT_EQ(keys.size(), 1u) << "the root view's new frame animates";
    EXPECT_DOUBLE_EQ(root->view()->layer()->animationForKey(keys[0])->duration(), 0.4);
    // At 0.39 seconds the animation is still there; the next 0.02 bring it to 0.41, past its end,
    // and the layer drops it.
    PlatformClock::advance(0.39);
    EXPECT_EQ(root->view()->layer()->animationKeys().size(), 1u);
    PlatformClock::advance(0.02);
    EXPECT_TRUE(root->view()->layer()->animationKeys().empty());
}

}  // namespace
