/*
 * Launches the app delegate in a simulated application and checks the order of its launch steps,
 * the state they leave behind, and how later events travel. The fixtures vary three things before
 * the launch: foreground or background, a file URL in the launch options, and whether the optional
 * components are registered. Those components are fake runtime classes that write every selector
 * they receive to a shared journal, so a test can compare both the delegate's own step list and
 * what the components heard. The later tests use small packages of their own to check single
 * settings without a full launch.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/AppDelegate.h"
#include "app/CustomURLProtocol.h"
#include "app/OptionalComponents.h"
#include "app/RichNotificationsHandler/RichNotificationsHandler.h"
#include "app/URLSourceApplicationsManager/RCTURLSourceApplicationsManager.h"
#include "app/Utilities/Utilities.h"
#include "platform/avfoundation/AVAudioSession.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURLCache.h"
#include "platform/foundation/NSURLProtocol.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kits/AnalyticsApp.h"
#include "platform/kits/CastContext.h"
#include "platform/kits/CrashReportingSDK.h"
#include "platform/kits/MapServices.h"
#include "services/Push/PushDock.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

using StartUpJournal = std::shared_ptr<std::vector<std::string>>;

// A class of an optional component: each selector it is sent goes to the journal as
// "<class> <selector>", and it answers as told (a selector without an answer answers
// nothing, as a void method does).
NSRuntimeObjectPtr startUpComponent(const std::string& name, const StartUpJournal& journal,
                                    const std::vector<std::pair<std::string, std::any>>& answers) {
    // The name serves twice: it is the class name the object is registered under, where it is
    // registered, and the first half of its journal lines, as in "AttributionSDK getInstance".
    auto component = std::make_shared<NSRuntimeObject>(name);
    for (const auto& [selector, answer] : answers) {
        // Everything is captured by value, because the registered object outlives the list of
        // answers passed in. The journal is a shared pointer, so the copies still write to the
        // test's own list.
        component->addMethod(selector, [journal, name, selector, answer](const std::vector<std::any>&) {
            journal->push_back(name + " " + selector);
            return answer;
        });
    }
    return component;
}

// Every optional component the launch probes, present and saying NO wherever it is asked
// whether it took a URL or an activity.
void linkEveryOptionalComponent(const StartUpJournal& journal) {
    using namespace OptionalComponents;
    // The object behind a sharedInstance selector has to exist first, since it is handed over as
    // that selector's answer. Asking for it and then calling it gives two journal lines.
    auto attributionObject =
        startUpComponent("attribution object", journal, {{"application:openURL:options:", false}});
    NSRegisterRuntimeClass(startUpComponent(kAttributionModule, journal,
                                            {{"delayInitToCheckForSearchAds", {}},
                                             {"initSessionWithLaunchOptions:isReferrable:", {}},
                                             {"continueUserActivity:", false},
                                             {"sharedInstance", attributionObject}}));
    // The instance is not registered itself; it can be reached through getInstance on the class
    // registered next.
    auto sdk = startUpComponent("attribution SDK", journal, {{"ignoreAppleSearchAdsTestData", {}}});
    NSRegisterRuntimeClass(startUpComponent(kAttributionSDK, journal, {{"getInstance", sdk}}));
    auto socialLogin = startUpComponent("social-login delegate", journal,
                                        {{"application:didFinishLaunchingWithOptions:", true},
                                         {"application:openURL:sourceApplication:annotation:", false}});
    // Social login is registered as two separate classes, each with its own way of being asked
    // about a URL, so that a test can see which of them was asked and in what order.
    NSRegisterRuntimeClass(
        startUpComponent(kSocialLoginAppDelegate, journal, {{"sharedInstance", socialLogin}}));
    NSRegisterRuntimeClass(
        startUpComponent(kSocialLoginModule, journal, {{"application:openURL:options:", false}}));
}

// These names are compared literally and in sequence with the delegate's launchSteps. A renamed,
// added or moved step in the delegate needs the same change in these three lists.
const std::vector<std::string> kStartUpBeforeInitialData = {
    "runtime and navigation", "bundle-loaded observer",    "dependency provider",
    "push monitoring",        "rich-notification handler", "file-URL handler",
};
// Kept apart as one block because it moves as a whole: within the launch in the foreground, or
// after everything else when a background launch puts it off.
const std::vector<std::string> kStartUpInitialData = {
    "initial data: start time",
    "initial data: background sessions",
    "initial data: URL cache",
    "initial data: map key",
    "initial data: casting",
    "initial data: attribution",
    "initial data: launch source application",
    "initial data: analytics",
    "initial data: interface style",
    "initial data: log function",
    "initial data: social login",
};
// These steps run during the launch itself, whether or not the initial data has been loaded.
const std::vector<std::string> kStartUpAfterInitialData = {"backup exclusion", "request interception",
                                                           "crash reporting", "audio session"};

std::vector<std::string> startUpSteps(const std::string& first, bool initialData, bool launchFile) {
    // Builds the expected list from the blocks. A plain foreground launch has 1 + 6 + 11 + 4 = 22
    // steps, a launch by a file has 23, and a background launch without a file has 11. The file
    // step comes after the initial data because the file is handed over once that data is loaded.
    std::vector<std::string> steps = {first};
    steps.insert(steps.end(), kStartUpBeforeInitialData.begin(), kStartUpBeforeInitialData.end());
    if (initialData)
        steps.insert(steps.end(), kStartUpInitialData.begin(), kStartUpInitialData.end());
    if (launchFile)
        steps.push_back("launch-time file");
    steps.insert(steps.end(), kStartUpAfterInitialData.begin(), kStartUpAfterInitialData.end());
    return steps;
}

size_t countOf(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), item));
}

bool documentsExcludedFromBackup() {
    auto documents = NSFileManager::defaultManager()->URLsForDirectory(NSDocumentDirectory, NSUserDomainMask);
    std::optional<PlistValue> value;
    // Reads the flag back from the folder itself instead of from the delegate. A missing folder,
    // an unreadable flag and an unset one all count as not excluded.
    if (documents.empty() || !documents.front()->getResourceValue(value, NSURLIsExcludedFromBackupKey))
        return false;
    return value && value->boolean().value_or(false);
}

// Must be evaluated before a URL is opened, as it gathers only what is sent from then on. The
// closing 0 gives the evaluation a plain number as its result.
const char* const kStartUpListenForURLs =
    "globalThis.openedURLs = []; new NativeEventEmitter(NativeModules.LinkingManager)"
    ".addListener('url', (event) => openedURLs.push(event.url)); 0";

// The white-label fixture package launched with the app's delegate; the optional
// components are linked in before the launch when a case asks for them.
class StartUp : public LaunchedAppTest<AppDelegate> {
protected:
    // Settings go into constructors because gtest runs those before SetUp, and SetUp is where the
    // launch takes place. The derived fixtures below rely on the same order.
    StartUp() { package = "white-label-app"; }
    void SetUp() override {
        // The launch probes for these classes, so they have to be registered before the base SetUp
        // starts it.
        if (withOptionalComponents)
            linkEveryOptionalComponent(journal);
        LaunchedAppTest::SetUp();
    }
    std::string openedFile(const std::string& name) {
        std::string path = files.join(name);
        std::ofstream(path) << "%PDF-1.4 a document\n";
        return path;
    }

    // Read once, in SetUp; changing it in a test body has no effect.
    bool withOptionalComponents = true;
    // Filled from the launch onwards, so a test that looks at later events clears it first.
    StartUpJournal journal = std::make_shared<std::vector<std::string>>();
    TempDirectory files{"cvx-start-up"};
};

// A launch without a foreground, after which the initial data is still to be loaded.
class StartUpInTheBackground : public StartUp {
protected:
    StartUpInTheBackground() { launchIntoBackground = true; }
};

// A launch caused by opening a document, with the app it came from named in the options.
class StartUpByAFile : public StartUp {
protected:
    // The temporary folder belongs to the base class and is already built when this constructor
    // runs, so the file can be written here and its path put in the options.
    StartUpByAFile() {
        launchOptions = {{"UIApplicationLaunchOptionsURLKey", "file://" + openedFile("report.pdf")},
                         {"UIApplicationLaunchOptionsSourceApplicationKey", "com.example.files"}};
    }
};

// Both conditions hold together: the base constructor has set the launch options, and this one
// adds the background flag.
class StartUpByAFileInTheBackground : public StartUpByAFile {
protected:
    StartUpByAFileInTheBackground() { launchIntoBackground = true; }
};

// The same launch with none of the optional classes registered, as in a build that leaves them
// out.
class StartUpWithoutOptionalComponents : public StartUp {
protected:
    StartUpWithoutOptionalComponents() { withOptionalComponents = false; }
};

}  // namespace

TEST_F(StartUp, AForegroundLaunchRunsEveryStepInOrderAndEachLeavesItsWork) {
    // No background and no file: the initial data sits in the middle of the launch and there is no
    // file step.
    EXPECT_EQ(delegate->launchSteps(), startUpSteps("launch options", true, false));
    // The optional components heard the launch in the order of the initial data.
    EXPECT_EQ(*journal, (std::vector<std::string>{
                            "AttributionModule delayInitToCheckForSearchAds",
                            "AttributionSDK getInstance",
                            "attribution SDK ignoreAppleSearchAdsTestData",
                            "AttributionModule initSessionWithLaunchOptions:isReferrable:",
                            "SocialLoginAppDelegate sharedInstance",
                            "social-login delegate application:didFinishLaunchingWithOptions:",
                        }));
    // Tied to the optional components: the launch without them leaves this default unset.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->boolForKey("alreadyOpened"));
    EXPECT_TRUE(delegate->appLoaded());

    auto delegates = PushDock::sharedInstance().multicast()->delegates();
    ASSERT_TRUE(delegate->richNotificationsHandler());
    // The handler is cast to the interface the multicast list holds, so that the search compares
    // pointers of one type.
    EXPECT_NE(std::find(delegates.begin(), delegates.end(),
                        std::static_pointer_cast<UNUserNotificationCenterDelegate>(
                            delegate->richNotificationsHandler())),
              delegates.end());
    ASSERT_TRUE(delegate->fileURLHandler());
    // The file handler reports back to the app delegate, so the two have to be linked by the end
    // of the launch.
    EXPECT_EQ(delegate->fileURLHandler()->delegate(), delegate);
    EXPECT_GT(Utilities::appStartTime(), 0);
    // Capacities are in bytes: 50 * 1024 * 1024 in memory and 200 * 1024 * 1024 on disk.
    EXPECT_EQ(NSURLCache::sharedURLCache()->memoryCapacity(), 52428800u);
    EXPECT_EQ(NSURLCache::sharedURLCache()->diskCapacity(), 209715200u);
    EXPECT_EQ(MapServices::APIKey(), std::optional<std::string>("maps-key-prod"));
    ASSERT_TRUE(CastContext::sharedInstance());
    EXPECT_EQ(CastContext::sharedInstance()->options().discoveryCriteria.applicationID, "CC1AD845");
    ASSERT_TRUE(AnalyticsApp::defaultAppOptions());
    EXPECT_EQ(AnalyticsApp::defaultAppOptions()->APIKey(),
              std::optional<std::string>("analytics-key-of-the-tests"));
    EXPECT_TRUE(documentsExcludedFromBackup()) << "the app type is portal";
    EXPECT_FALSE(NSURLProtocol::registeredClasses().empty());
    auto crashReporting = CrashReportingSDK::options();
    ASSERT_TRUE(crashReporting);
    EXPECT_EQ(crashReporting->dsn,
              std::optional<std::string>("https://0123456789abcdef0123456789abcdef@crash.tests.example/42"));
    // Put together from the build kind and the app type; the settings tests below go through the
    // combinations.
    EXPECT_EQ(crashReporting->environment, "iOS-Dev-portal");
    EXPECT_TRUE(CrashReportingSDK::isEnabled());
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSessionCategoryPlayback);
    EXPECT_EQ(AVAudioSession::sharedInstance().categoryOptions(), AVAudioSessionCategoryOptionMixWithOthers);

    // The scripts' logs reach the app's system log, trace included.
    NSLogCapture log;
    script.eval("console.debug('a trace'); console.warn('a warning'); console.error('an error'); 0");
    // Waits for the scripts' queued work, without which the log might be read before the messages
    // arrive.
    script.fence();
    // The part after the colon is the category, here the scripts' own. A warning is written with
    // the info type, while debug and error keep theirs.
    EXPECT_TRUE(log.contains("[com.corvex.tests.whitelabel.log:javascript] debug: a trace"));
    EXPECT_TRUE(log.contains("[com.corvex.tests.whitelabel.log:javascript] info: a warning"));
    EXPECT_TRUE(log.contains("[com.corvex.tests.whitelabel.log:javascript] error: an error"));
}

TEST_F(StartUpWithoutOptionalComponents, AbsentComponentsAreSkippedAndTheLaunchGoesOn) {
    auto expected = startUpSteps("launch options", true, false);
    // An absent component still leaves its step in the list, with a mark, so the length and order
    // stay those of a full launch. Just these two steps depend on the optional classes.
    for (auto& step : expected) {
        if (step == "initial data: attribution" || step == "initial data: social login")
            step += " (absent)";
    }
    EXPECT_EQ(delegate->launchSteps(), expected);
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->boolForKey("alreadyOpened"));
}

TEST_F(StartUpInTheBackground, ABackgroundLaunchDefersTheInitialDataToTheFirstForeground) {
    // The steps around the initial data run at once; only the block in the middle is left out.
    EXPECT_EQ(delegate->launchSteps(), startUpSteps("launch options", false, false));
    EXPECT_FALSE(delegate->appLoaded());
    // Zero and an empty key show that the initial data has not run, while crash reporting, which
    // is outside that block, is already on.
    EXPECT_EQ(Utilities::appStartTime(), 0);
    EXPECT_FALSE(MapServices::APIKey());
    EXPECT_TRUE(CrashReportingSDK::isEnabled());

    // Two trips to the foreground and back: the initial data loads once, with empty options.
    for (int trip = 0; trip < 2; ++trip) {
        // Becoming active is what loads the postponed data. The second trip is there to show that
        // it does not load again.
        application->setApplicationState(UIApplicationState::Active);
        application->setApplicationState(UIApplicationState::Background);
    }
    // The postponed block lands at the end of the list, after "audio session", and not in the
    // place it has in a foreground launch.
    auto expected = startUpSteps("launch options", false, false);
    expected.insert(expected.end(), kStartUpInitialData.begin(), kStartUpInitialData.end());
    EXPECT_EQ(delegate->launchSteps(), expected);
    // The journal confirms from the component's side what the step list says: one session was
    // started over two trips.
    EXPECT_EQ(countOf(*journal, "AttributionModule initSessionWithLaunchOptions:isReferrable:"), 1u);
    EXPECT_TRUE(delegate->appLoaded());
    EXPECT_EQ(MapServices::APIKey(), std::optional<std::string>("maps-key-prod"));
}

TEST_F(StartUpInTheBackground, AFileOpenedBeforeTheForegroundLoadsTheInitialDataFirstAndOnce) {
    // The listener is in place before the file is opened, so an event for it would be caught.
    script.eval(kStartUpListenForURLs);
    std::string url = "file://" + openedFile("notes.pdf");
    // Opening a file needs the initial data, so it is loaded here although the app is still in the
    // background.
    EXPECT_TRUE(delegate->applicationOpenURL(application, url, {}));
    EXPECT_TRUE(delegate->appLoaded());
    // This would be the first foreground and would normally load the data; the count after it
    // shows that the earlier load is remembered.
    application->setApplicationState(UIApplicationState::Active);
    EXPECT_EQ(countOf(delegate->launchSteps(), "initial data: start time"), 1u);
    // The file's own URL goes to the file handler, never to the linking module.
    script.idle(0.5);
    // Compares with the file's own URL instead of expecting an empty list, so a different link
    // made from the file does not fail the test.
    for (const auto& opened : script.eval("openedURLs")) EXPECT_NE(opened, url);
    EXPECT_FALSE(RCTURLSourceApplicationsManager::sourceApplicationForURL(url));
}

TEST_F(StartUpByAFile, AFileLaunchTakesTheURLOutLoadsTheDataAndHandsTheFileOver) {
    // The first step carries another name when a file URL is removed from the options, and the
    // file step stands between the initial data and "backup exclusion".
    EXPECT_EQ(delegate->launchSteps(), startUpSteps("launch options (file URL taken out)", true, true));
    // Just the URL is taken out; the source application beside it is still passed on to the host.
    EXPECT_FALSE(Corvex::getHost()->launchOptions().contains("UIApplicationLaunchOptionsURLKey"));
    EXPECT_EQ(Corvex::getHost()->launchOptions()["UIApplicationLaunchOptionsSourceApplicationKey"],
              "com.example.files");
    // The file was handed over: its link waits for the scripts' initial-URL question.
    script.fence();
    EXPECT_TRUE(
        NSUserDefaults::standardUserDefaults()->objectForKey("RCTPendingInitialDeepLink").has_value());
}

TEST_F(StartUpByAFileInTheBackground, AFileLaunchLoadsTheDataEvenInTheBackgroundAndOnlyOnce) {
    // The same list as for a foreground launch: a file to hand over brings the initial data into
    // the launch even in the background.
    EXPECT_EQ(delegate->launchSteps(), startUpSteps("launch options (file URL taken out)", true, true));
    // The first foreground after such a launch finds the data loaded and adds no second set of
    // steps.
    application->setApplicationState(UIApplicationState::Active);
    EXPECT_EQ(countOf(delegate->launchSteps(), "initial data: start time"), 1u);
}

TEST(StartUpLaunchOptions, ALaunchURLOfAnotherSchemeStaysInTheOptionsPassedOn) {
    // Built by hand instead of through the fixture, because this launch has options of its own.
    // The sandbox comes first so that the app starts from the white-label package, and the
    // delegate is set before the launch that calls it.
    PlatformSandbox sandbox(PlatformSandbox::fixtureApp("white-label-app"));
    UIApplication::resetSharedApplication();
    auto application = UIApplication::sharedApplication();
    auto delegate = std::make_shared<AppDelegate>();
    application->setDelegate(delegate);
    application->launchWithOptions({{"UIApplicationLaunchOptionsURLKey", "corvex://inbox/7"}});
    ASSERT_TRUE(Corvex::getHost());
    EXPECT_EQ(Corvex::getHost()->launchOptions()["UIApplicationLaunchOptionsURLKey"], "corvex://inbox/7");
    // The plain name of the first step goes with options left as they were; a file URL would have
    // given the longer name.
    EXPECT_EQ(delegate->launchSteps().front(), "launch options");
    EXPECT_FALSE(delegate->isLaunchTimeFileURL());
    // Without the fixture, the test has to undo the launch itself: the host is shut down and its
    // pending work run while the delegate is still in place, and then the shared application is
    // reset for the next test.
    Corvex::getHost()->invalidate();
    NSRunLoop::mainRunLoop().runPending();
    application->setDelegate(nullptr);
    UIApplication::resetSharedApplication();
}

TEST_F(StartUp, AnOpenedURLGoesToTheFirstPartThatTakesItAndOnlyThenToTheScripts) {
    using namespace OptionalComponents;
    script.eval(kStartUpListenForURLs);
    // Answers as each case tells it and notes the URLs it is asked about. It is not a runtime
    // class, so its calls are checked through this list and not in the journal.
    struct AuthorizationFlow : AuthorizationFlowManagerDelegate {
        bool resumeExternalUserAgentFlowWithURL(const std::string& url) override {
            asked.push_back(url);
            return takes;
        }
        bool takes = false;
        std::vector<std::string> asked;
    };
    auto flow = std::make_shared<AuthorizationFlow>();
    delegate->setAuthorizationFlowManagerDelegate(flow);
    // The full order of questions as the journal shows it. The authorization flow is asked between
    // the third and fourth entries, which the journal itself cannot show.
    const std::vector<std::string> chain = {
        "SocialLoginAppDelegate sharedInstance",
        "social-login delegate application:openURL:sourceApplication:annotation:",
        "SocialLoginModule application:openURL:options:",
        "AttributionModule sharedInstance",
        "attribution object application:openURL:options:",
    };
    struct Case {
        const char* taker;  // what says YES; null: nobody
        // Counts journal lines, not components. The social-login delegate takes two, one to fetch
        // the shared instance and one to ask it. Three lines cover social login as a whole, and
        // all five mean that the attribution object was reached too.
        size_t chainAsked;  // how much of the chain was asked
        bool flowAsked;
    };
    const Case cases[] = {
        {"social-login delegate", 2, false},
        {"SocialLoginModule", 3, false},
        {"authorization flow", 3, true},
        {"attribution object", 5, true},
        {nullptr, 5, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Every case has its own URL, since openedURLs keeps growing through the loop and the
        // source application is looked up by URL. A repeated one would mix the results of two
        // cases.
        std::string url = "corvex://case/" + std::to_string(++n);
        std::string taker = c.taker ? c.taker : "";
        // Each component answers YES only in its own case.
        auto social = startUpComponent(
            "social-login delegate", journal,
            {{"application:openURL:sourceApplication:annotation:", taker == "social-login delegate"}});
        // Registering under the same name puts this case's answers in place of those from the
        // launch or from the case before.
        NSRegisterRuntimeClass(
            startUpComponent(kSocialLoginAppDelegate, journal, {{"sharedInstance", social}}));
        NSRegisterRuntimeClass(startUpComponent(
            kSocialLoginModule, journal, {{"application:openURL:options:", taker == "SocialLoginModule"}}));
        flow->takes = taker == "authorization flow";
        flow->asked.clear();
        auto attribution = startUpComponent(
            "attribution object", journal, {{"application:openURL:options:", taker == "attribution object"}});
        NSRegisterRuntimeClass(
            startUpComponent(kAttributionModule, journal, {{"sharedInstance", attribution}}));
        // Cleared last before the call, so that the journal holds the questions about this URL
        // alone.
        journal->clear();

        bool handled = delegate->applicationOpenURL(
            application, url, {{"UIApplicationOpenURLOptionsSourceApplicationKey", "com.example.mail"}});
        // The scripts hear of a URL later than the call returns, so both the count of 1 and the
        // count of 0 are taken after they have caught up.
        script.fence();
        // True even when no component takes the URL, because the listening scripts then do. The
        // test after this one has no listener and gets false.
        EXPECT_TRUE(handled) << url;
        // Asking stops at the first YES, so the journal is the front part of the chain. With
        // SocialLoginModule as taker, it ends after three lines and neither the flow nor the
        // attribution object is asked.
        EXPECT_EQ(*journal, std::vector<std::string>(chain.begin(), chain.begin() + c.chainAsked)) << url;
        EXPECT_EQ(flow->asked.size(), c.flowAsked ? 1u : 0u) << url;
        // The sending app is recorded whoever takes the URL, not just when it goes on to the
        // scripts.
        EXPECT_EQ(RCTURLSourceApplicationsManager::sourceApplicationForURL(url),
                  std::optional<std::string>("com.example.mail"));
        auto opened = script.eval("openedURLs");
        // The scripts get the URL once if nobody took it, and not at all otherwise.
        EXPECT_EQ(std::count(opened.begin(), opened.end(), ScriptValue(url)), c.taker ? 0 : 1) << url;
    }
}

TEST_F(StartUpWithoutOptionalComponents, WithoutListenersNoPartTakesTheURL) {
    // No component is registered and no script listens, so nothing can take the URL and the
    // delegate has to say so.
    EXPECT_FALSE(delegate->applicationOpenURL(application, "corvex://nobody", {}));
}

TEST_F(StartUp, AUserActivityGoesToTheAttributionComponentElseItsWebPageToTheScripts) {
    using namespace OptionalComponents;
    script.eval(kStartUpListenForURLs);
    // A browsing activity carries a web page that can be passed on as a link; the other one has no
    // page, so there is nothing to give the scripts.
    NSUserActivity web{"NSUserActivityTypeBrowsingWeb", "https://maker.example/article/9"};
    NSUserActivity handoff{"com.example.editing", std::nullopt};

    // Replaces the component from the launch, which answers NO to activities, with one that takes
    // them.
    NSRegisterRuntimeClass(startUpComponent(kAttributionModule, journal, {{"continueUserActivity:", true}}));
    EXPECT_TRUE(delegate->applicationContinueUserActivity(application, web, nullptr));
    script.fence();
    // The attribution component took the activity, so its page must not reach the scripts as well.
    EXPECT_EQ(script.eval("openedURLs"), ScriptValue::array());

    // With the class gone the same activity falls through to the scripts. The delegate must look
    // the class up at the time of the call for this to work.
    NSUnregisterRuntimeClass(kAttributionModule);
    EXPECT_TRUE(delegate->applicationContinueUserActivity(application, web, nullptr));
    EXPECT_FALSE(delegate->applicationContinueUserActivity(application, handoff, nullptr));
    script.fence();
    // Exactly one entry: the first call was taken by the component, the second gave its page, and
    // the activity without a page was refused.
    EXPECT_EQ(script.eval("openedURLs"), ScriptValue({"https://maker.example/article/9"}));
}

TEST_F(StartUp, PushTokenAnswersReachTheScriptsThroughThePushLibrary) {
    // Each event is stored as a pair of name and body, in order of arrival, so one list shows both
    // what came and in which order.
    script.eval(
        "globalThis.pushHeard = []; const pushEvents = new NativeEventEmitter(NativeModules.RNEventEmitter);"
        "['remoteNotificationsRegistered', 'remoteNotificationsRegistrationFailed'].forEach((name) =>"
        "  pushEvents.addListener(name, (body) => pushHeard.push([name, body]))); 0");
    // The bytes are chosen for the hex text: 0a must keep its leading zero and the letters come
    // out in lower case, giving "0abcff".
    delegate->applicationDidRegisterForRemoteNotificationsWithDeviceToken(
        application, NSData(std::vector<uint8_t>{0x0a, 0xbc, 0xff}));
    delegate->applicationDidFailToRegisterForRemoteNotificationsWithError(
        application,
        NSError::errorWithDomain("NSCocoaErrorDomain", 3010, {{"NSLocalizedDescription", "no service"}}));
    // Leaves the two events time to pass through the push library to the scripts' listeners.
    script.idle(0.2);
    auto heard = script.eval("pushHeard");
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(heard.size(), 2u) << heard.dump();
    EXPECT_EQ(heard[0][0], "remoteNotificationsRegistered");
    EXPECT_EQ(heard[0][1]["deviceToken"], "0abcff");
    EXPECT_EQ(heard[1][0], "remoteNotificationsRegistrationFailed");
    EXPECT_EQ(heard[1][1]["code"], 3010);
    EXPECT_EQ(heard[1][1]["domain"], "NSCocoaErrorDomain");
}

namespace {

// An app package of its own Info.plist entries, the main bundle while it lives.
class StartUpPackage {
public:
    // The members below are built before this body runs, so the sandbox exists before Info.plist
    // is written. Anything that depends on the entries has to be read after the constructor has
    // finished.
    explicit StartUpPackage(const std::string& entries) {
        std::ofstream(dir.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>com.corvex.tests.package</string>" << entries
            << "</dict></plist>\n";
    }
    // Declared before the sandbox, which takes its path. Destruction runs the other way round, so
    // the sandbox ends before the folder is removed.
    TempDirectory dir{"cvx-start-up-package"};
    PlatformSandbox sandbox{dir.path()};
};

}  // namespace

TEST(StartUpSettings, TheCrashReportingEnvironmentNamesTheBuildAndTheAppType) {
    // IsInternal set to true gives "Dev"; false or no entry gives "Prod". The app type follows
    // after a hyphen, and an empty type is treated like a missing one, so no hyphen is left
    // hanging at the end.
    const std::pair<const char*, const char*> cases[] = {
        {"<key>IsInternal</key><true/>", "iOS-Dev"},
        {"<key>IsInternal</key><true/><key>MobileAppType</key><string></string>", "iOS-Dev"},
        {"<key>IsInternal</key><false/><key>MobileAppType</key><string>portal</string>", "iOS-Prod-portal"},
        {"<key>MobileAppType</key><string>guest</string>", "iOS-Prod-guest"},
    };
    for (const auto& [entries, environment] : cases) {
        // Lives for one turn of the loop, so every case reads its own package as the main bundle.
        StartUpPackage package(entries);
        EXPECT_EQ(AppDelegate::crashReportingEnvironment(), environment) << entries;
    }
}

TEST(StartUpSettings, OnlyThePortalAppTypeKeepsTheDocumentsOutOfBackupsOnEachResign) {
    // The type is compared exactly: "Portal" with a capital does not count, and neither does a
    // package without the entry.
    const std::pair<const char*, bool> cases[] = {
        {"<key>MobileAppType</key><string>portal</string>", true},
        {"<key>MobileAppType</key><string>Portal</string>", false},
        {"", false},
    };
    for (const auto& [entries, excluded] : cases) {
        StartUpPackage package(entries);
        // The flag is an attribute of the folder, so the folder has to exist before the delegate
        // can set it.
        NSFileManager::defaultManager()->createDirectoryAtPath(
            NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front(), true);
        auto delegate = std::make_shared<AppDelegate>();
        // There is no launch here: resigning active is enough to set the flag, and the delegate
        // gets by without an application object for it.
        delegate->applicationWillResignActive(nullptr);
        EXPECT_EQ(documentsExcludedFromBackup(), excluded) << entries;
    }
}

TEST(StartUpSettings, TheLogFunctionWritesEachLevelWithItsLogTypeAndCategory) {
    // The subsystem comes from the package and forms the first part of the bracket in each
    // expected line.
    StartUpPackage package("<key>LogSubsystem</key><string>com.corvex.tests.log</string>");
    struct Case {
        RCTLogLevel level;
        RCTLogSource source;
        const char* line;
    };
    // Five levels share three log types: trace becomes debug, info and warning both become info,
    // and error and fatal both become error. The source gives the category after the colon.
    const Case cases[] = {
        {RCTLogLevel::Trace, RCTLogSource::Native, "[com.corvex.tests.log:native] debug: m"},
        {RCTLogLevel::Info, RCTLogSource::JavaScript, "[com.corvex.tests.log:javascript] info: m"},
        {RCTLogLevel::Warning, RCTLogSource::Native, "[com.corvex.tests.log:native] info: m"},
        {RCTLogLevel::Error, RCTLogSource::JavaScript, "[com.corvex.tests.log:javascript] error: m"},
        {RCTLogLevel::Fatal, RCTLogSource::Native, "[com.corvex.tests.log:native] error: m"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that comparing the whole list also shows that a message
        // is written as one line and nothing else.
        NSLogCapture log;
        AppDelegate::logFunction(c.level, c.source, "File.cpp", 12, "m");
        // Neither the file nor the line is written.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST(StartUpSettings, TheOrientationLockModuleDecidesTheOrientationsWhenTheBuildHasOne) {
    auto delegate = std::make_shared<AppDelegate>();
    // An empty mask means that the delegate makes no choice of its own.
    EXPECT_EQ(delegate->applicationSupportedInterfaceOrientationsForWindow(nullptr, nullptr), 0u)
        << "without the module the Info.plist answers";
    auto lock = std::make_shared<NSRuntimeObject>(OptionalComponents::kOrientationLock);
    lock->addMethod("supportedInterfaceOrientations", [](const std::vector<std::any>&) {
        // The value is wrapped with the constant's own type, because std::any gives it back only
        // to a cast that names exactly that type.
        return std::any(UIInterfaceOrientationMaskLandscape);
    });
    // Registered after the delegate has already answered once. The same delegate then gives a
    // different answer, so the class is looked up at each call and not remembered from the first.
    NSRegisterRuntimeClass(lock);
    EXPECT_EQ(delegate->applicationSupportedInterfaceOrientationsForWindow(nullptr, nullptr),
              UIInterfaceOrientationMaskLandscape);
}
