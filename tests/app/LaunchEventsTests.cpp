#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "app/AppDelegate.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/TempDirectory.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// The data of a "core/open-media?data=" link, decoded; null for any other text.
ScriptValue openMediaData(const ScriptValue& link) {
    const std::string prefix = "core/open-media?data=";
    if (!link.is_string() || link.get<std::string>().rfind(prefix, 0) != 0)
        return ScriptValue();
    auto bytes = NSData::initWithBase64EncodedString(link.get<std::string>().substr(prefix.size()));
    return bytes ? ScriptValue::parse(bytes->string(), nullptr, false) : ScriptValue();
}

// Checks a decoded link against the opened file's name.
void expectOpenMediaLinkFor(const ScriptValue& link, const std::string& fileName) {
    auto data = openMediaData(link);
    ASSERT_TRUE(data.is_object()) << link.dump();
    EXPECT_EQ(data.size(), 3u) << data.dump();
    EXPECT_EQ(data["uti"], "com.adobe.pdf");
    EXPECT_EQ(data["action"], "VIEW");
    std::string uri = data["uri"].get<std::string>();
    EXPECT_EQ(uri.rfind("file://" + NSTemporaryDirectory() + fileName + "_", 0), 0u) << uri;
    // The name, an underscore and the time with six decimals.
    auto suffix = uri.substr(uri.rfind('_') + 1);
    auto dot = suffix.find('.');
    ASSERT_NE(dot, std::string::npos) << uri;
    EXPECT_EQ(suffix.size() - dot - 1, 6u) << uri;
}

const char* const kListenForURLs =
    "globalThis.openedURLs = []; new NativeEventEmitter(NativeModules.LinkingManager)"
    ".addListener('url', (event) => openedURLs.push(event.url)); 0";

// The app with its own delegate, launched on the navigation fixture; the opened files
// live in a folder of the test.
class LaunchEvents : public LaunchedAppTest<AppDelegate> {
protected:
    std::string openedFile(const std::string& name) {
        std::string path = files.join(name);
        std::ofstream(path) << "%PDF-1.4 a document\n";
        return path;
    }
    ScriptValue openedURLs() { return script.eval("openedURLs"); }
    TempDirectory files{"cvx-opened"};
};

}  // namespace

TEST_F(LaunchEvents, AFileOpenedWhileRunningReachesTheListeningScriptsThroughTheRetries) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    ASSERT_TRUE(delegate->applicationOpenURL(application, "file://" + openedFile("report.pdf"), {}));
    script.fence();
    auto link = delegate->pendingSharingDeepLink();
    ASSERT_TRUE(link.has_value());
    expectOpenMediaLinkFor(*link, "report.pdf");
    // Not the initial URL: the flags of a launch-time file stay untouched.
    EXPECT_FALSE(defaults->objectForKey("RCTPendingInitialDeepLink").has_value());

    // Nobody listens for a second: the attempts at 0.1 s, then every 0.2 s, find no one.
    script.idle(1.0);
    EXPECT_EQ(delegate->pendingSharingDeepLink(), link);
    script.eval(kListenForURLs);
    script.idle(0.2);
    EXPECT_EQ(openedURLs(), ScriptValue({*link}));
    EXPECT_FALSE(delegate->pendingSharingDeepLink().has_value());
    script.idle(1.0);
    EXPECT_EQ(openedURLs().size(), 1u) << "handled links are not offered again";
}

TEST_F(LaunchEvents, RetriesEndAfterFiftyOneAttemptsAndANewerLinkStopsTheOlderChain) {
    delegate->emitNavigateToDeepLink("core/open-media?data=older");
    script.idle(0.5);
    // A newer link takes over; the older chain stops at its next step.
    delegate->emitNavigateToDeepLink("core/open-media?data=newer");
    // The newer chain's attempts: 0.1 s after it began, then every 0.2 s, 51 in all: the
    // last about 10.1 s after the start.
    script.idle(9.95);
    EXPECT_EQ(delegate->pendingSharingDeepLink(), "core/open-media?data=newer");
    script.idle(0.3);
    EXPECT_FALSE(delegate->pendingSharingDeepLink().has_value());
    script.eval(kListenForURLs);
    script.idle(1.0);
    EXPECT_EQ(openedURLs(), ScriptValue::array()) << "no chain is left running";
}

namespace {

class LaunchedByAFile : public LaunchEvents {
protected:
    LaunchedByAFile() {
        launchPath = openedFile("report.pdf");
        launchOptions = {{"UIApplicationLaunchOptionsURLKey", "file://" + launchPath}};
    }
    ScriptValue initialURL() { return script.run("NativeModules.LinkingManager.getInitialURL()"); }
    std::string launchPath;
};

// The copy of the launch file waits until the test lets it go.
class HeldFileAppDelegate : public AppDelegate {
public:
    void handleFileURL(const NSURLPtr& url) override { held.push_back(url); }
    void release() {
        for (const auto& url : held) AppDelegate::handleFileURL(url);
        held.clear();
    }
    std::vector<NSURLPtr> held;
};

class LaunchedByAFileStillCopying : public LaunchedAppTest<HeldFileAppDelegate> {
protected:
    LaunchedByAFileStillCopying() {
        std::ofstream(files.join("report.pdf")) << "%PDF-1.4\n";
        launchOptions = {{"UIApplicationLaunchOptionsURLKey", "file://" + files.join("report.pdf")}};
    }
    TempDirectory files{"cvx-opened"};
};

}  // namespace

TEST_F(LaunchedByAFile, ScriptsAskingAfterTheCopyGetTheLinkOnceAsTheInitialURL) {
    // The launch options passed on to the runtime no longer carry the file.
    EXPECT_FALSE(Corvex::getHost()->launchOptions().contains("UIApplicationLaunchOptionsURLKey"));
    script.eval(kListenForURLs);
    auto first = initialURL();
    ASSERT_EQ(first["state"], "resolved");
    expectOpenMediaLinkFor(first["value"], "report.pdf");
    auto second = initialURL();
    EXPECT_EQ(second, ScriptValue({{"state", "resolved"}, {"value", nullptr}}));
    script.idle(1.0);
    EXPECT_EQ(openedURLs(), ScriptValue::array()) << "the initial URL is not also sent as an event";
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->objectForKey("RCTFileURLProcessingInProgress").has_value());
    EXPECT_FALSE(defaults->objectForKey("RCTPendingInitialDeepLink").has_value());
}

TEST_F(LaunchedByAFileStillCopying, ScriptsAskingBeforeTheCopyGetNullAndTheLinkAsAnEvent) {
    ASSERT_EQ(delegate->held.size(), 1u);
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("RCTFileURLProcessingInProgress"));
    script.eval(kListenForURLs);
    EXPECT_EQ(script.run("NativeModules.LinkingManager.getInitialURL()"),
              ScriptValue({{"state", "resolved"}, {"value", nullptr}}));

    delegate->release();
    script.idle(0.2);
    auto urls = script.eval("openedURLs");
    ASSERT_EQ(urls.size(), 1u) << urls.dump();
    expectOpenMediaLinkFor(urls[0], "report.pdf");
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->objectForKey("RCTGetInitialURLCalled").has_value());
    EXPECT_FALSE(defaults->objectForKey("RCTFileURLProcessingInProgress").has_value());
    EXPECT_FALSE(delegate->isLaunchTimeFileURL());
}

TEST_F(LaunchedByAFileStillCopying, AFailedCopyClearsTheFlagsSoLaterInitialURLsAreAnswered) {
    std::filesystem::remove(files.join("report.pdf"));
    delegate->release();
    script.fence();
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->objectForKey("RCTFileURLProcessingInProgress").has_value());
    EXPECT_FALSE(defaults->objectForKey("RCTGetInitialURLCalled").has_value());
    EXPECT_FALSE(delegate->isLaunchTimeFileURL());
    // Not held at null: the module's own answer (the launch had no other URL).
    EXPECT_EQ(script.run("NativeModules.LinkingManager.getInitialURL()"),
              ScriptValue({{"state", "resolved"}, {"value", nullptr}}));
    EXPECT_FALSE(defaults->boolForKey("RCTGetInitialURLCalled"));
}

TEST_F(LaunchEvents, AFileOfNoKnownTypeMakesNoLink) {
    ASSERT_TRUE(delegate->applicationOpenURL(application, "file://" + openedFile("notes.unknownext"), {}));
    script.idle(0.5);
    EXPECT_FALSE(delegate->pendingSharingDeepLink().has_value());
}

TEST_F(LaunchEvents, ABundleLoadHeardOffTheMainThreadTouchesTheDeepLinkStateOnlyOnTheMainQueue) {
    delegate->emitNavigateToDeepLink("core/open-media?data=pending");
    script.eval(kListenForURLs);
    script.fence();
    std::thread other([&] { delegate->bundleDidLoad(); });
    other.join();
    EXPECT_EQ(delegate->pendingSharingDeepLink(), "core/open-media?data=pending")
        << "changed off the main queue";
    script.fence();
    EXPECT_FALSE(delegate->pendingSharingDeepLink().has_value());
    EXPECT_EQ(openedURLs(), ScriptValue({"core/open-media?data=pending"}));
}

namespace {

// The defaults as an earlier process left them when it died: set before this launch
// begins (the delegate is made in the fresh container, before the application launches).
template <int Left>
class AppDelegateAfterADeadLaunch : public AppDelegate {
public:
    AppDelegateAfterADeadLaunch() {
        auto defaults = NSUserDefaults::standardUserDefaults();
        if (Left == 0) {
            // Died while copying its launch file.
            defaults->setBool(true, "RCTFileURLProcessingInProgress");
        } else if (Left == 1) {
            // Died after the scripts asked, before the link came.
            defaults->setBool(true, "RCTFileURLProcessingInProgress");
            defaults->setBool(true, "RCTGetInitialURLCalled");
        } else {
            // Its file's link was never asked for.
            defaults->setObject(PlistValue("core/open-media?data=older"), "RCTPendingInitialDeepLink");
        }
        defaults->synchronize();
    }
};

template <class D>
class LaunchedByADeepLinkAfterADeadLaunch : public LaunchedAppTest<D> {
protected:
    LaunchedByADeepLinkAfterADeadLaunch() {
        this->launchOptions = {{"UIApplicationLaunchOptionsURLKey", "zento://inbox/7"}};
    }
};

using LaunchFlagsLeftBehind = testing::Types<AppDelegateAfterADeadLaunch<0>, AppDelegateAfterADeadLaunch<1>,
                                             AppDelegateAfterADeadLaunch<2>>;
TYPED_TEST_SUITE(LaunchedByADeepLinkAfterADeadLaunch, LaunchFlagsLeftBehind);

}  // namespace

TYPED_TEST(LaunchedByADeepLinkAfterADeadLaunch, TheScriptsGetThisLaunchsLinkAsTheInitialURL) {
    EXPECT_EQ(this->script.run("NativeModules.LinkingManager.getInitialURL()"),
              ScriptValue({{"state", "resolved"}, {"value", "zento://inbox/7"}}));
    auto defaults = NSUserDefaults::standardUserDefaults();
    for (const char* key :
         {"RCTFileURLProcessingInProgress", "RCTGetInitialURLCalled", "RCTPendingInitialDeepLink"})
        EXPECT_FALSE(defaults->objectForKey(key).has_value()) << key;
}
