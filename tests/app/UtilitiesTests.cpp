/*
 * Checks window lookup, the saved start time and the script-facing module, using two fixtures.
 * UtilitiesWindows rebuilds the shared application for each test and moves application and scene
 * states step by step, so the expectations in a test depend on the steps before them.
 * UtilitiesModule writes a property list, points a PlatformSandbox at it and then talks to the
 * module through a ModuleHost. The start time is process-wide state that both the plain test and
 * the module tests touch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Utilities/Utilities.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UIWindowScene.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

class UtilitiesDelegate : public UIApplicationDelegate {};

// A fresh application whose delegate has a window of its own.
class UtilitiesWindows : public testing::Test {
protected:
    // Starts from a new shared application so that windows and scenes of an earlier test cannot be
    // picked up. The delegate's window is never shown, which lets the tests tell the fallback from
    // a window found by searching.
    void SetUp() override {
        UIApplication::resetSharedApplication();
        application = UIApplication::sharedApplication();
        delegateWindow = UIWindow::create();
        delegate->setWindow(delegateWindow);
        application->setDelegate(delegate);
    }
    // The fixture's own pointer keeps the application alive past the reset, so the delegate is
    // detached by hand first.
    void TearDown() override {
        application->setDelegate(nullptr);
        UIApplication::resetSharedApplication();
    }

    std::shared_ptr<UIApplication> application;
    std::shared_ptr<UtilitiesDelegate> delegate = std::make_shared<UtilitiesDelegate>();
    std::shared_ptr<UIWindow> delegateWindow;
};

}  // namespace

TEST_F(UtilitiesWindows, TheActiveWindowIsTheKeyOneWhileActiveElseTheDelegates) {
    application->setApplicationState(UIApplicationState::Active);

    EXPECT_EQ(Utilities::activeWindow(), delegateWindow) << "no window shown";
    auto first = UIWindow::create();
    auto second = UIWindow::create();
    first->setHidden(false);
    second->setHidden(false);
    EXPECT_EQ(Utilities::activeWindow(), first) << "none is key: the first";
    // Being key outweighs order: second now wins although first was shown before it.
    second->makeKeyAndVisible();
    EXPECT_EQ(Utilities::activeWindow(), second);
    application->setApplicationState(UIApplicationState::Background);
    EXPECT_EQ(Utilities::activeWindow(), delegateWindow) << "in the background";

    // The lookup starts from the active window, so the application must be active again for
    // second, the key window, to supply the root controller.
    application->setApplicationState(UIApplicationState::Active);
    auto root = std::make_shared<UIViewController>();
    second->setRootViewController(root);
    EXPECT_EQ(Utilities::topPresentedViewController(), root);
    auto presented = std::make_shared<UIViewController>();
    root->presentViewController(presented, false, nullptr);
    // A chain of two, root to presented to onTop, shows that the walk goes on to the last
    // controller and does not stop after one step.
    auto onTop = std::make_shared<UIViewController>();
    presented->presentViewController(onTop, false, nullptr);
    EXPECT_EQ(Utilities::topPresentedViewController(), onTop);
}

// Relies on no earlier test in the same process having saved a start time, since nothing here sets
// it back to zero. A module test further down saves one too.
TEST(Utilities, TheStartTimeIsZeroUntilSaved) {
    EXPECT_EQ(Utilities::appStartTime(), 0);
    // The clock is read on both sides of the save, so the saved time is held between two bounds
    // without needing an exact match.
    double before = NSDate::date().timeIntervalSince1970();
    Utilities::saveAppStartTime();
    EXPECT_GE(Utilities::appStartTime(), before);
    EXPECT_LE(Utilities::appStartTime(), NSDate::date().timeIntervalSince1970());
}

TEST_F(UtilitiesWindows, TheActiveWindowComesFromTheFirstForegroundActiveScene) {
    // In the background the application's own scene is not foreground-active, so its key window
    // cannot hide what the second scene does.
    application->setApplicationState(UIApplicationState::Background);

    auto mainWindow = UIWindow::create();
    mainWindow->makeKeyAndVisible();
    auto other = UIWindowScene::create();
    application->connectScene(other);
    auto otherFirst = UIWindow::create();
    auto otherSecond = UIWindow::create();
    otherFirst->setWindowScene(other);
    otherSecond->setWindowScene(other);
    otherFirst->setHidden(false);
    otherSecond->setHidden(false);
    // mainWindow was never given a scene, yet it belongs to the application's main one; the two
    // windows moved to the other scene are listed there in order.
    EXPECT_EQ(mainWindow->windowScene(), application->mainWindowScene());
    EXPECT_EQ(other->windows(), (std::vector<std::shared_ptr<UIWindow>>{otherFirst, otherSecond}));

    // A scene in the foreground but inactive does not qualify. Both lookups then fall back to the
    // delegate's window, the second one by way of that window's scene.
    other->setActivationState(UISceneActivationState::ForegroundInactive);
    EXPECT_EQ(Utilities::activeWindow(), delegateWindow) << "no scene is foreground-active";
    EXPECT_EQ(Utilities::activeWindowScene(), application->mainWindowScene()) << "the delegate window's";

    other->setActivationState(UISceneActivationState::ForegroundActive);
    EXPECT_EQ(Utilities::activeWindow(), otherFirst) << "the key window is another scene's: the first";
    EXPECT_EQ(Utilities::activeWindowScene(), other);

    // Making the application active also activates its main scene. Two scenes now qualify, and the
    // order of scenes decides between them.
    application->setApplicationState(UIApplicationState::Active);
    EXPECT_EQ(application->mainWindowScene()->activationState(), UISceneActivationState::ForegroundActive);
    EXPECT_EQ(Utilities::activeWindow(), mainWindow) << "the application's own scene comes first";
    EXPECT_EQ(Utilities::activeWindowScene(), application->mainWindowScene());

    // The other scene is still foreground-active, so it has to be disconnected before the fallback
    // can be reached; with the delegate's window gone too, there is nothing left to return.
    application->disconnectScene(other);
    application->setApplicationState(UIApplicationState::Background);
    delegate->setWindow(nullptr);
    EXPECT_EQ(Utilities::activeWindow(), nullptr);
    EXPECT_EQ(Utilities::activeWindowScene(), nullptr);
}

namespace {

// The scripts' "Utilities" on an app package whose property list holds the entries.
class UtilitiesModule : public testing::Test {
protected:
    void SetUp() override { Utilities::registerModule(); }
    // Call this first in each test: sandbox and scripts are null until it has run. The entries are
    // raw XML placed inside the dict, after the bundle identifier.
    void usePropertyList(const std::string& entries) {
        // The stream is a temporary, closed at the end of this statement, so the whole list is on
        // disk before the sandbox is made.
        std::ofstream(package.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>com.maker.app</string>" << entries
            << "</dict></plist>\n";
        sandbox = std::make_unique<PlatformSandbox>(package.path());
        scripts = std::make_unique<ModuleHost>();
    }

    // Members are destroyed in reverse order: the host goes first, then the sandbox, and last the
    // folder the sandbox was given.
    TempDirectory package{"cvx-utilities"};
    std::unique_ptr<PlatformSandbox> sandbox;
    std::unique_ptr<ModuleHost> scripts;
};

}  // namespace

TEST_F(UtilitiesModule, AnswersTheStartTimeAndThePropertyListFacts) {
    usePropertyList("<key>CFBundleDisplayName</key><string>Maker</string><key>IsInternal</key><true/>");
    Utilities::saveAppStartTime();

    EXPECT_EQ(scripts->evaluate("NativeModules.Utilities.isInternal"), true);
    auto startTime = scripts->call("Utilities", "getAppStartTime", ScriptValue::array());
    ASSERT_TRUE(startTime.resolved);
    // Seconds become milliseconds for the scripts: 12.5 saved is answered as 12500.
    EXPECT_DOUBLE_EQ(startTime.value.get<double>(), Utilities::appStartTime() * 1000) << "milliseconds";
    auto name = scripts->call("Utilities", "appDisplayName", ScriptValue::array());
    EXPECT_EQ(name.value, "Maker");
    auto plist = scripts->call("Utilities", "getInfoPlistDictionary", ScriptValue::array());
    ASSERT_TRUE(plist.resolved);
    // The whole list is compared, so an extra key would fail as well; the true element must arrive
    // as a boolean, not as text.
    EXPECT_EQ(plist.value, (ScriptValue{
                               {"CFBundleIdentifier", "com.maker.app"},
                               {"CFBundleDisplayName", "Maker"},
                               {"IsInternal", true},
                           }));
}

// A missing display name is an answer of null, not a failed call.
TEST_F(UtilitiesModule, WithoutTheEntriesTheAppIsNotInternalAndHasNoDisplayName) {
    usePropertyList("");
    EXPECT_EQ(scripts->evaluate("NativeModules.Utilities.isInternal"), false);
    auto name = scripts->call("Utilities", "appDisplayName", ScriptValue::array());
    EXPECT_TRUE(name.resolved);
    EXPECT_EQ(name.value, nullptr);
}

TEST_F(UtilitiesModule, EntitlementsAreNeverGiven) {
    usePropertyList("");
    auto settled = scripts->call("Utilities", "getEntitlementsInfo", ScriptValue::array());
    EXPECT_FALSE(settled.resolved);
    // The same number appears twice: as text in the rejection's code and as an integer in
    // nativeCode.
    EXPECT_EQ(settled.code, "1");
    EXPECT_EQ(settled.message, "cannot get this information for production apps");
    EXPECT_EQ(settled.error["domain"], "com.utilities");
    EXPECT_EQ(settled.error["nativeCode"], 1);
    EXPECT_EQ(settled.error["userInfo"]["NSLocalizedFailureReason"], settled.message);
}

TEST_F(UtilitiesModule, RoundsAnImageIntoTheDocumentsFolder) {
    usePropertyList("");
    // The sides differ on purpose: a 300 by 200 picture comes out square only if it was really
    // cropped.
    auto context = CGBitmapContext::create({300, 200});
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
    context->fillRect({0, 0, 300, 200});
    std::string source = sandbox->containerRoot() + "/picture.png";
    ASSERT_TRUE(CGImageWritePNGToFile(context->makeImage(), source));

    auto settled =
        scripts->call("Utilities", "cropToRoundedImage", {"file://" + source, ScriptValue::object()});
    ASSERT_TRUE(settled.resolved) << settled.code << ": " << settled.message;
    std::string documents =
        NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front();
    EXPECT_EQ(settled.value, documents + "/rounded_image.png");
    auto image = CGImageCreateWithPNGFile(settled.value.get<std::string>());
    ASSERT_TRUE(image);
    // Equal sides are what is checked here; the size itself and the transparent corners are not.
    EXPECT_EQ(image->height(), image->width()) << "a circle of the shorter side";

    // A file that does not exist is reported with the download code, even though the URL is a
    // local one.
    auto missing = scripts->call("Utilities", "cropToRoundedImage",
                                 {"file://" + sandbox->containerRoot() + "/none.png", ScriptValue::object()});
    EXPECT_EQ(missing.code, "image_download_failed");
}
