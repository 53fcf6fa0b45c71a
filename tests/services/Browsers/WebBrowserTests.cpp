/*
 * Opens the in-app browser from scripts and checks where it is presented, how its options are
 * applied and when its promise settles. The fixture stacks a modal screen on the root, and
 * browser() looks only above that modal, so a browser shown from the root would not be found.
 * Calling show presents, and animationsEnd moves the test clock past the transition; the promise
 * resolves only after that. Where nothing is shown, the promise stays pending.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewControllerTransitioning.h"
#include "platform/uikit/UIWindow.h"
#include "services/Browsers/ZentoReactNativeWebBrowser.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// Each event's body goes into a global array, so a test can check both how many events came and
// what they carried.
const char* const kBrowserDismissListener = R"JS(
  globalThis.browserEvents = [];
  new NativeEventEmitter(NativeModules.ZentoReactNativeWebBrowser)
    .addListener('SafariViewOnDismiss', (body) => browserEvents.push(body));
)JS";

// A window whose root already presents a screen: the browser goes over that one.
class WebBrowserFixture : public testing::Test {
protected:
    void SetUp() override {
        UIApplication::resetSharedApplication();
        window = UIWindow::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Not animated, so the modal is already up when a test calls show and no clock step is
        // needed.
        root->presentViewController(modal, false);
        ZentoReactNativeWebBrowser::registerModule();
        scripts = std::make_unique<ModuleHost>(kBrowserDismissListener);
    }
    void TearDown() override {
        scripts.reset();
        window.reset();
        UIApplication::resetSharedApplication();
    }
    // Stops short of the transition's end, so a test can look at the state while the browser is
    // still being presented.
    int show(const std::string& url, const ScriptValue& params = ScriptValue::object()) {
        int call = scripts->begin("ZentoReactNativeWebBrowser", "showWithURL", {url, params});
        scripts->evaluate("0");
        NSRunLoop::mainRunLoop().runUntilIdle();
        return call;
    }
    void animationsEnd() {
        PlatformClock::advance(UIModalTransitionDuration);
        NSRunLoop::mainRunLoop().runUntilIdle();
    }
    // Null when nothing is above the modal, and also when what is there is not a Safari view
    // controller.
    SFSafariViewControllerPtr browser() {
        return std::dynamic_pointer_cast<SFSafariViewController>(modal->presentedViewController());
    }
    std::shared_ptr<ZentoReactNativeWebBrowser> module() {
        return std::dynamic_pointer_cast<ZentoReactNativeWebBrowser>(
            scripts->host()->instance()->moduleForName(ZentoReactNativeWebBrowser::kName));
    }

    PlatformSandbox sandbox;
    UIViewControllerPtr root = std::make_shared<UIViewController>();
    UIViewControllerPtr modal = std::make_shared<UIViewController>();
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<ModuleHost> scripts;
};

TEST_F(WebBrowserFixture, TheBrowserShowsOverTheTopScreenAndTellsTheScriptsWhenTheUserClosesIt) {
    int call = show("https://help.zento.test/faq?q=1",
                    {{"toolbarColor", "#102030"}, {"controlTintColor", "red"}, {"testID", "help-browser"}});
    ASSERT_TRUE(browser());
    EXPECT_FALSE(scripts->settled(call)) << "the promise waits for the presentation";
    animationsEnd();
    EXPECT_EQ(scripts->finish(call).value, nullptr);

    auto shown = browser();
    EXPECT_EQ(shown->URL()->absoluteString(), "https://help.zento.test/faq?q=1");
    ASSERT_TRUE(shown->preferredBarTintColor());
    // "#102030" is read as two hex digits a channel, giving 16, 32 and 48 out of 255, with full
    // opacity. The named colour below becomes pure red.
    EXPECT_TRUE(shown->preferredBarTintColor()->isEqual(
        *UIColor::colorWithRed(0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1)));
    ASSERT_TRUE(shown->preferredControlTintColor());
    EXPECT_TRUE(shown->preferredControlTintColor()->isEqual(*UIColor::colorWithRed(1, 0, 0, 1)));
    EXPECT_EQ(shown->view()->accessibilityIdentifier(), "help-browser");
    EXPECT_EQ(shown->modalPresentationStyle(), UIModalPresentationStyle::Automatic);
    EXPECT_EQ(module()->safariViewController(), shown);

    // Closing also takes a transition, and the event then has to reach the scripts, so both the
    // clock and the queues are run before checking.
    shown->userTapsDone();
    animationsEnd();
    scripts->evaluate("0");
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_FALSE(modal->presentedViewController());
    EXPECT_FALSE(module()->safariViewController());
    EXPECT_EQ(scripts->evaluate("browserEvents"), ScriptValue::array({nullptr})) << "one event, no payload";
}

TEST_F(WebBrowserFixture, URLsThatDoNotParseAreEncodedAndTheTransitionOptionIsHonoured) {
    // The spaces in the path and in the query become %20, while the separators "?" and "=" stay,
    // so the URL keeps its structure.
    int call = show("https://help.zento.test/how to?topic=sign in", {{"modalTransition", true}});
    animationsEnd();
    EXPECT_EQ(scripts->finish(call).value, nullptr);
    ASSERT_TRUE(browser());
    EXPECT_EQ(browser()->URL()->absoluteString(), "https://help.zento.test/how%20to?topic=sign%20in");
    EXPECT_EQ(browser()->modalPresentationStyle(), UIModalPresentationStyle::OverCurrentContext);
}

TEST_F(WebBrowserFixture, OnlyWebPagesAreShown) {
    // The upper-case entry shows that the scheme is compared without regard to case. The clock
    // passes a full transition first, so a browser that was merely slow to appear would be caught.
    for (const char* url :
         {"javascript:alert(1)", "JAVASCRIPT:alert(1)", "file:///etc/passwd", "zento://settings"}) {
        int call = show(url);
        animationsEnd();
        EXPECT_FALSE(scripts->settled(call)) << url;
        EXPECT_FALSE(browser()) << url;
    }
}

TEST_F(WebBrowserFixture, WithoutAKeyWindowNothingIsShownAndThePromiseWaits) {
    // Hiding the window leaves the application without a key window, and so without a screen to
    // present from.
    window->setHidden(true);
    int call = show("https://help.zento.test/");
    animationsEnd();
    EXPECT_FALSE(scripts->settled(call));
    EXPECT_FALSE(browser());
}

}  // namespace
