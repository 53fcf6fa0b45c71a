/*
 * Drives the push module from both ends: scripts call its methods through a module host, while the
 * tests play the system by delivering notifications, pushes and errors to the platform classes.
 * What the library sends back is read from the scripts' event list, and what it tells the system
 * is read from the center's answers and the completion ledgers. Work crosses threads, so a test
 * waits for an expected event or answer before checking it, and time-outs are reached by advancing
 * the platform clock. Most cases share a fixture; the launch case builds its own host.
 */
#include <gtest/gtest.h>

#include <locale>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/pushkit/PKPushRegistry.h"
#include "platform/uikit/UIApplication.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"
#include "services/Push/PshParser.h"
#include "services/Push/PushDock.h"
#include "services/Push/RNBridgeModule.h"
#include "support/ScopedEnvironmentVariable.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// The scripts record every push event they receive, in order.
const char* const kPushEventsBundle = R"JS(
var pushEvents = [];
const pushEmitter = new NativeEventEmitter(NativeModules.RNEventEmitter);
['remoteNotificationsRegistered', 'remoteNotificationsRegistrationDenied', 'remoteNotificationsRegistrationFailed',
 'pushKitRegistered', 'notificationReceived', 'notificationReceivedBackground', 'notificationOpened',
 'pushKitNotificationReceived', 'appNotificationSettingsLinked'].forEach(function (name) {
  pushEmitter.addListener(name, function (body) { pushEvents.push({ name: name, body: body === undefined ? null : body }); });
});
const push = NativeModules.RNBridgeModule;
)JS";

// The app delegate's part: it forwards the remote-registration answers to the library.
class ForwardingAppDelegate : public UIApplicationDelegate {
public:
    // The token goes on unchanged; the library turns it into hex text and sends it to the scripts
    // as remoteNotificationsRegistered.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::shared_ptr<UIApplication>&,
                                                                     const NSData& token) override {
        PushDock::didRegisterForRemoteNotificationsWithDeviceToken(token);
    }
    // This path ends in remoteNotificationsRegistrationFailed, which is separate from the denied
    // event sent when the user refuses the prompt.
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const std::shared_ptr<UIApplication>&,
                                                                     const NSErrorPtr& error) override {
        PushDock::didFailToRegisterForRemoteNotificationsWithError(error);
    }
};

// Sets up the library, the app delegate and a script host for each test. Tests call run or
// resolved to act as the scripts, deliverForeground to act as the system, and takeEvents or
// onlyEvent to collect what arrived. Events are removed as they are taken, so a test must take
// those it caused before it expects the next ones.
class PushScriptModuleTest : public testing::Test {
protected:
    // The module is registered before the host exists because the bundle looks up
    // NativeModules.RNBridgeModule as soon as it is evaluated. Monitoring and the delegate are
    // also in place by then, so the first script call already finds its listeners.
    PushScriptModuleTest() {
        RNBridgeModule::registerModule();
        PushDock::startMonitorNotifications();
        UIApplication::sharedApplication()->setDelegate(appDelegate);
        host = std::make_unique<ModuleHost>(kPushEventsBundle);
    }

    // Runs script calls of methods without result; they have run on the main queue when it
    // returns (a promise method queued after them has settled). What they hand to other
    // queues may still be under way.
    void run(const std::string& source) {
        // The calls return nothing to wait on, so getBadgeCount serves as a marker: it is queued
        // behind them, and once its promise settles they have run.
        host->evaluate(source);
        resolved("getBadgeCount");
    }
    // Waits (in real time, for the other threads) until the scripts received `count` events
    // and takes them. A fan-out that waits for the scripts keeps a worker busy, so these
    // tests wait for what they expect rather than for idleness.
    ScriptValue takeEvents(size_t count) {
        // The wait ends after 10 seconds at the latest. Its result isn't checked here, because the
        // size comparison below reports a shortfall along with the events that did arrive. With a
        // count of 0 the condition holds at once, so a test that expects silence has to let the
        // work finish first.
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return host->evaluate("pushEvents.length").get<size_t>() >= count; }, 10);
        // splice(0) empties the list while returning it, so the next wait counts from zero. The
        // events travel as JSON text.
        auto events =
            ScriptValue::parse(host->evaluate("JSON.stringify(pushEvents.splice(0))").get<std::string>());
        EXPECT_EQ(events.size(), count) << events.dump();
        return events;
    }
    ScriptValue onlyEvent(const std::string& name) {
        auto events = takeEvents(1);
        EXPECT_EQ(events.size(), 1u) << events.dump();
        // EXPECT_EQ doesn't leave the function, so this check keeps events[0] from being read when
        // there is no such element.
        if (events.size() != 1)
            return ScriptValue();
        EXPECT_EQ(events[0]["name"], name) << events.dump();
        return events[0]["body"];
    }
    // For promise methods: a rejection fails the test with its message, and the settled value is
    // returned either way.
    ScriptValue resolved(const std::string& method, const ScriptValue& arguments = ScriptValue::array()) {
        auto settled = host->call("RNBridgeModule", method, arguments);
        EXPECT_TRUE(settled.resolved) << method << ": " << settled.message;
        return settled.value;
    }
    // Hands the center a notification dated 05:00:00.250 UTC on 1 March 2024, which the fixture's
    // zone shows as 10:30:00.250+05:30. The notification is returned so that a test can later
    // respond to the same one.
    UNNotificationPtr deliverForeground(const std::string& identifier, ScriptValue userInfo = ScriptValue()) {
        UNNotificationContent content;
        content.title = "Title";
        content.body = "Body";
        content.userInfo = std::move(userInfo);
        auto notification = std::make_shared<UNNotification>(
            UNNotification{UNNotificationRequest::requestWithIdentifier(identifier, content, nullptr),
                           NSDate(1709269200.25)});
        center->deliverNotification(notification);
        return notification;
    }

    // Declared first, so the zone is set before the other members are built and restored only
    // after they are gone.
    ScopedEnvironmentVariable zone{"TZ", "Asia/Kolkata"};  // +05:30, no daylight saving
    std::shared_ptr<ForwardingAppDelegate> appDelegate = std::make_shared<ForwardingAppDelegate>();
    std::shared_ptr<UNUserNotificationCenter> center = UNUserNotificationCenter::currentNotificationCenter();
    // Declared last and therefore destroyed first, while the delegate, the center and the time
    // zone are still in place.
    std::unique_ptr<ModuleHost> host;
};

TEST_F(PushScriptModuleTest, RequestingPermissionRegistersAndReportsTheTokenOrTheRefusal) {
    run("push.requestPermissions({})");
    // Badge 1, sound 2 and alert 4 are requested even when the scripts name no options: 1 + 2 + 4
    // = 7.
    EXPECT_EQ(center->lastRequestedAuthorizationOptions(), 7u);
    auto registered = onlyEvent("remoteNotificationsRegistered");
    EXPECT_EQ(
        registered,
        ScriptValue({{"deviceToken", "c0ffee000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c"}}));
    EXPECT_EQ(resolved("isRegisteredForRemoteNotifications"), true);
    EXPECT_EQ(resolved("checkPermissions"), ScriptValue({{"badge", true},
                                                         {"sound", true},
                                                         {"alert", true},
                                                         {"carPlay", false},
                                                         {"notificationCenter", true},
                                                         {"lockScreen", true},
                                                         {"criticalAlert", false},
                                                         {"providesAppNotificationSettings", false},
                                                         {"provisional", false},
                                                         {"announcement", false}}));

    run("push.requestPermissions({provisional: true, criticalAlert: true})");
    // Critical alerts add 16 and provisional adds 64 to the basic 7, which gives 87.
    EXPECT_EQ(center->lastRequestedAuthorizationOptions(), 87u);
    // This request registers again and sends another event. It is taken here so that onlyEvent
    // below sees the failure alone.
    takeEvents(1);

    // Permission stays granted; it is the registration after it that now fails, so the scripts
    // should hear the error's code and domain.
    UIApplication::sharedApplication()->setRemoteNotificationRegistrationError(
        NSError::errorWithDomain("NSCocoaErrorDomain", 3010));
    run("push.requestPermissions({})");
    auto failed = onlyEvent("remoteNotificationsRegistrationFailed");
    EXPECT_EQ(failed["code"], 3010);
    EXPECT_EQ(failed["domain"], "NSCocoaErrorDomain");
    // Only the presence of a text is checked, not its wording.
    EXPECT_TRUE(failed["localizedDescription"].is_string());

    run("push.abandonPermissions()");
    EXPECT_FALSE(UIApplication::sharedApplication()->isRegisteredForRemoteNotifications());
}

TEST_F(PushScriptModuleTest, ARefusalSendsDeniedWithoutPayloadAndAFailedRequestSendsNothing) {
    center->setAuthorizationError(NSError::errorWithDomain("UNErrorDomain", 1));
    run("push.requestPermissions({})");
    // There is no event to wait for, and takeEvents(0) returns at once, so the queued work must
    // run out first or a late event would go unnoticed.
    NSRunLoop::mainRunLoop().runUntilIdle();
    takeEvents(0);
    // With the error cleared, the user's answer to the prompt decides the outcome.
    center->setAuthorizationError(nullptr);
    center->setAuthorizationPromptAnswer(UNAuthorizationPromptAnswer::DontAllow);
    run("push.requestPermissions({})");
    // The bundle records an undefined body as null, so a null value here means that the event
    // carried no payload.
    EXPECT_EQ(onlyEvent("remoteNotificationsRegistrationDenied"), ScriptValue());
    EXPECT_EQ(resolved("isRegisteredForRemoteNotifications"), false);
}

TEST_F(PushScriptModuleTest, AForegroundNotificationReachesTheScriptsAndTheirAnswerReachesTheSystemOnce) {
    // This title competes with the content's "Title". The expected body shows that user info is
    // merged in last and wins, while "Body" stays because user info has no such key.
    deliverForeground("n1", {{"title", "From user info"}, {"extra", 3}});
    auto body = onlyEvent("notificationReceived");
    EXPECT_EQ(body, ScriptValue({{"identifier", "n1"},
                                 {"date", "2024-03-01T10:30:00.250+05:30"},
                                 {"title", "From user info"},
                                 {"body", "Body"},
                                 {"category", nullptr},
                                 {"thread", nullptr},
                                 {"extra", 3}}));
    // Badge 1 and sound 2 make the 3 expected below. Had the second call got through, a 4 for the
    // alert would follow it.
    run("push.finishPresentingNotification('n1', {badge: true, sound: true})");
    run("push.finishPresentingNotification('n1', {alert: true})");  // answered already
    // The answer may still be on its way through another queue when run returns, so the test waits
    // for it.
    EXPECT_TRUE(
        NSRunLoop::mainRunLoop().runUntil([&] { return !center->presentationAnswers("n1").empty(); }, 10));
    EXPECT_EQ(center->presentationAnswers("n1"), std::vector<UNNotificationPresentationOptions>{3});

    // Never answered by the scripts: the system hears "show nothing" after 30 seconds.
    deliverForeground("n2");
    // Once the event is here the library has handled the notification, so the clock isn't moved
    // too early.
    takeEvents(1);
    PlatformClock::advance(30);
    EXPECT_TRUE(
        NSRunLoop::mainRunLoop().runUntil([&] { return !center->presentationAnswers("n2").empty(); }, 10));
    EXPECT_EQ(center->presentationAnswers("n2"), std::vector<UNNotificationPresentationOptions>{0});
    run("push.finishPresentingNotification('n2', {alert: true})");  // after the time-out: changes nothing
    EXPECT_EQ(center->presentationAnswers("n2").size(), 1u);
    // The ledger tells the two possible mistakes apart: a completion called more than once, and
    // one never called.
    EXPECT_TRUE(center->completionLedger().repeated().empty());
    EXPECT_TRUE(center->completionLedger().unanswered().empty());
}

// Answers are looked up by identifier, so two open notifications with one identifier can't both
// wait. The newer one takes the place, and the older one is completed with 0, meaning show
// nothing.
TEST_F(PushScriptModuleTest, ASecondNotificationWithTheSameIdentifierSettlesTheFirstInsteadOfStallingIt) {
    deliverForeground("same");
    deliverForeground("same");
    takeEvents(2);
    // The first one's presentation is answered with nothing at once, not after 30 seconds.
    EXPECT_TRUE(
        NSRunLoop::mainRunLoop().runUntil([&] { return !center->presentationAnswers("same").empty(); }, 10));
    EXPECT_EQ(center->presentationAnswers("same"), std::vector<UNNotificationPresentationOptions>{0});
    // This answer belongs to the second notification, so its 4 for the alert lands behind the 0 of
    // the first.
    run("push.finishPresentingNotification('same', {alert: true})");
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil(
        [&] { return center->presentationAnswers("same").size() == 2; }, 10));
    EXPECT_EQ(center->presentationAnswers("same")[1], 4u);
    EXPECT_TRUE(center->completionLedger().unanswered().empty());
}

TEST_F(PushScriptModuleTest, TapsAndTypedAnswersOpenTheNotificationWithItsAction) {
    auto notification = deliverForeground("n3");
    takeEvents(1);
    // Empty options still count as an answer; this one settles the presentation before the taps
    // begin.
    run("push.finishPresentingNotification('n3', {})");
    // A plain tap has no typed text, so the action expected below holds an identifier and no text
    // key at all.
    center->respondToNotification(std::make_shared<UNNotificationResponse>(
        UNNotificationResponse{notification, UNNotificationDefaultActionIdentifier, std::nullopt}));
    auto tap = onlyEvent("notificationOpened");
    EXPECT_EQ(tap["identifier"], "n3");
    EXPECT_EQ(tap["action"], ScriptValue({{"identifier", UNNotificationDefaultActionIdentifier}}));
    EXPECT_EQ(tap["notification"]["identifier"], "n3");
    // The three keys are identifier, action and notification; a further one would fail here.
    EXPECT_EQ(tap.size(), 3u);
    run("push.finishHandlingAction('n3')");
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return center->responseAnswers("n3") == 1; }, 10));

    // The first response is already finished, so the same notification can be answered again under
    // the identifier n3.
    center->respondToNotification(
        std::make_shared<UNNotificationResponse>(UNNotificationResponse{notification, "reply", "On my way"}));
    EXPECT_EQ(onlyEvent("notificationOpened")["action"],
              ScriptValue({{"identifier", "reply"}, {"text", "On my way"}}));
    // Only the first call has something to complete. The repeated one and the unknown identifier
    // must be ignored, which leaves two answers in total, one for each response.
    run("push.finishHandlingAction('n3'); push.finishHandlingAction('n3'); "
        "push.finishHandlingAction('unknown')");
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return center->responseAnswers("n3") == 2; }, 10));
    EXPECT_TRUE(center->completionLedger().repeated().empty());

    center->openSettingsForNotification(nullptr);
    // Without a notification the body is an empty object, not null as in the denied event.
    EXPECT_EQ(onlyEvent("appNotificationSettingsLinked"), ScriptValue::object());
}

TEST_F(PushScriptModuleTest, BackgroundNotificationsAreAnsweredByTheScriptsOrFailAfterTwentyFiveSeconds) {
    // The completion may be called from another thread, so the list is guarded by the mutex, and
    // the waits read its size through count.
    std::vector<UIBackgroundFetchResult> results;
    std::mutex mutex;
    auto record = [&](UIBackgroundFetchResult result) {
        std::lock_guard lock(mutex);
        results.push_back(result);
    };
    auto count = [&] {
        std::lock_guard lock(mutex);
        return results.size();
    };
    PushDock::didReceiveBackgroundNotification({{"aps", {{"content-available", 1}}}, {"topic", "news"}},
                                               record);
    auto body = onlyEvent("notificationReceivedBackground");
    // The payload brings no identifier, so the library makes one. The scripts must pass it back to
    // say which notification they have finished.
    auto key = body["identifier"].get<std::string>();
    // A UUID's text has 32 hex digits and 4 hyphens. The check after this one turns the key to
    // upper case and expects no change, so lower-case letters aren't accepted.
    EXPECT_EQ(key.size(), 36u);
    EXPECT_EQ(key, [&] {
        auto upper = key;
        for (auto& ch : upper) ch = std::toupper(ch);
        return upper;
    }());
    EXPECT_EQ(body["topic"], "news");
    // dump() writes the key with its quotes, which makes it a valid string literal in the script.
    host->evaluate("push.finishHandlingBackgroundAction(" + ScriptValue(key).dump() + ", 'newData')");
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return count() == 1; }, 10));

    // The scripts never answer: failed, once, after 25 seconds; a late answer changes nothing.
    PushDock::didReceiveBackgroundNotification(ScriptValue::object(), record);
    auto lateKey = onlyEvent("notificationReceivedBackground")["identifier"];
    // Stopping at 24.9 seconds shows that the time-out doesn't come early; the remaining 0.1
    // reaches 25 exactly.
    PlatformClock::advance(24.9);
    EXPECT_EQ(count(), 1u);
    PlatformClock::advance(0.1);
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return count() == 2; }, 10));
    run("push.finishHandlingBackgroundAction(" + lateKey.dump() + ", 'newData')");
    // Two entries for two notifications: the late newData added nothing after the failure.
    EXPECT_EQ(results, (std::vector<UIBackgroundFetchResult>{UIBackgroundFetchResult::NewData,
                                                             UIBackgroundFetchResult::Failed}));
}

TEST_F(PushScriptModuleTest, LocalNotificationsArePostedCancelledAndListedAsTheScriptsAskForThem) {
    // The number 7 becomes the identifier "7", which the later calls use as text.
    run("push.postLocalNotification({title: 'Now', body: 'At once', silent: true, sound: 'ding', extra: 1}, "
        "7)");
    // Without a fire date it arrives at once, in the foreground: the scripts decide how it shows.
    EXPECT_EQ(onlyEvent("notificationReceived")["extra"], 1);
    // The notification isn't listed as delivered until the scripts have answered how to present
    // it.
    EXPECT_TRUE(center->deliveredNotifications().empty());
    run("push.finishPresentingNotification('7', {alert: true})");
    NSRunLoop::mainRunLoop().runUntil([&] { return !center->deliveredNotifications().empty(); }, 10);
    auto delivered = center->deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    const auto& content = delivered[0]->request->content;
    // silent wins over the named sound, so the content has none, although both keys remain in the
    // user info below.
    EXPECT_FALSE(content.sound.has_value());
    EXPECT_EQ(
        content.userInfo,
        ScriptValue(
            {{"title", "Now"}, {"body", "At once"}, {"silent", true}, {"sound", "ding"}, {"extra", 1}}));

    auto list = resolved("getDeliveredNotifications");
    // The promise resolves with an array whose single element is the list itself, so one
    // notification gives [[{...}]] and an empty list gives [[]].
    ASSERT_TRUE(list.is_array() && list.size() == 1 && list[0].size() == 1) << list.dump();
    EXPECT_EQ(list[0][0]["identifier"], "7");
    EXPECT_EQ(list[0][0]["extra"], 1);
    run("push.removeDeliveredNotifications(['7'])");
    EXPECT_EQ(resolved("getDeliveredNotifications"), ScriptValue::array({ScriptValue::array()}));

    // A fire date may be ISO text or milliseconds since 1970; 32503680000000 is the start of the
    // year 3000 in UTC. Both lie far ahead, so 8 and 9 stay pending. An identifier may also be a
    // fraction, and 10.5 becomes "10.5".
    run("push.postLocalNotification({title: 'Later', fireDate: '2999-01-01T08:00:00.000+01:00'}, 8);"
        "push.postLocalNotification({title: 'Later too', fireDate: 32503680000000}, 9);"
        "push.postLocalNotification({title: 'Other'}, 10.5)");
    // The one without a date stays pending until the center delivers it, on another thread.
    takeEvents(1);
    std::vector<std::string> pending;
    for (const auto& request : center->pendingNotificationRequests()) pending.push_back(request->identifier);
    EXPECT_EQ(pending, (std::vector<std::string>{"8", "9"}));
    auto trigger = std::dynamic_pointer_cast<UNCalendarNotificationTrigger>(
        center->pendingNotificationRequests()[0]->trigger);
    ASSERT_TRUE(trigger);
    // 08:00 at +01:00 is 07:00 UTC, and so 12:30 in the fixture's zone, whose offset is 5.5 * 3600
    // = 19800 seconds.
    EXPECT_EQ(trigger->dateComponents(), (UNDateComponents{2999, 1, 1, 12, 30, 0, 19800}));
    EXPECT_FALSE(trigger->repeats());
    // The number 8 has to match the stored identifier "8"; only 9 is left afterwards.
    run("push.cancelLocalNotification(8)");
    EXPECT_EQ(center->pendingNotificationRequests().size(), 1u);
    run("push.cancelAllLocalNotifications()");
    EXPECT_TRUE(center->pendingNotificationRequests().empty());
    run("push.finishPresentingNotification('10.5', {})");
    run("push.removeAllDeliveredNotifications()");
    EXPECT_TRUE(center->deliveredNotifications().empty());
}

TEST_F(PushScriptModuleTest, CategoriesBadgesAndTheInitialNotification) {
    run("push.setCategories([{identifier: 'chat', actions: ["
        "{identifier: 'reply', title: 'Reply', activationMode: 'foreground', textInput: {buttonTitle: "
        "'Send', placeholder: 'Say'}},"
        "{identifier: 'delete', title: 'Delete', destructive: true, authenticationRequired: true, "
        "activationMode: 'background'}]},"
        "{identifier: 'bare', actions: 'none'}])");
    auto categories = center->notificationCategories();
    ASSERT_EQ(categories.size(), 2u);
    // The options are bits: authentication required 1, destructive 2, foreground 4. Reply has 4,
    // and delete has 1 + 2 = 3, since background activation adds no bit.
    EXPECT_EQ(categories[0].actions,
              (std::vector<UNNotificationAction>{{"reply", "Reply", 4, UNTextInput{"Send", "Say"}},
                                                 {"delete", "Delete", 3, std::nullopt}}));
    // Actions that aren't an array give a category without actions; the category itself is kept.
    EXPECT_TRUE(categories[1].actions.empty());
    // Each call replaces the whole set, so an empty list removes both categories.
    run("push.setCategories([])");
    EXPECT_TRUE(center->notificationCategories().empty());

    run("push.setBadgeCount(5)");
    EXPECT_EQ(resolved("getBadgeCount"), 5);
    // 1e12 doesn't fit in 32 bits, so the badge is held at the largest signed value, 2147483647.
    run("push.setBadgeCount(1e12)");
    EXPECT_EQ(resolved("getBadgeCount"), 2147483647);

    EXPECT_EQ(resolved("getInitialNotification"), ScriptValue());
}

// Builds its own host because the payload has to be among the launch options from the start. The
// first read returns it unchanged, nested values included, and the second finds null, so the
// scripts can't handle one launch twice.
TEST(PushLaunch, ALaunchFromARemoteNotificationMakesItsPayloadTheInitialNotificationOnce) {
    RNBridgeModule::registerModule();
    ScriptValue payload = {{"aps", {{"alert", "Hi"}}}, {"deep", {{"link", "app://x"}}}};
    ModuleHost host("", {{"UIApplicationLaunchOptionsRemoteNotificationKey", payload}});
    EXPECT_EQ(host.call("RNBridgeModule", "getInitialNotification", ScriptValue::array()).value, payload);
    EXPECT_EQ(host.call("RNBridgeModule", "getInitialNotification", ScriptValue::array()).value,
              ScriptValue());
}

TEST_F(PushScriptModuleTest, VoIPRegistrationReportsItsTokenAndHandsPushesOverWithACompletionKey) {
    // The token is set before registering, since registration reports it. Its bytes 00, 0f and a0
    // become "000fa0" with the leading zeros kept.
    PKPushRegistry::setSystemToken(NSData(std::vector<uint8_t>{0x00, 0x0f, 0xa0}));
    run("push.registerPushKit()");
    EXPECT_EQ(onlyEvent("pushKitRegistered"), ScriptValue({{"pushKitToken", "000fa0"}}));
    run("push.registerPushKit()");  // a second registration replaces the first
    takeEvents(1);
    // The replaced registry goes once the last block of its queue lets go of it.
    NSRunLoop::mainRunLoop().runUntil([] { return PKPushRegistry::liveRegistrationCount() == 1; }, 10);
    EXPECT_EQ(PKPushRegistry::liveRegistrationCount(), 1);

    EXPECT_EQ(
        PKPushRegistry::deliverIncomingPush({{"identifier", "theirs"}, {"caller", "Ann"}}, PKPushTypeVoIP),
        1);
    auto body = onlyEvent("pushKitNotificationReceived");
    EXPECT_EQ(body["caller"], "Ann");
    auto key = body["identifier"].get<std::string>();
    // A VoIP push gets a new key even when its payload has an identifier, so the sender's value
    // can't be used to finish it.
    EXPECT_NE(key, "theirs");
    EXPECT_EQ(key.size(), 36u);
    // The push stays open until the scripts finish it, using the same method as for taps. The
    // second call with the same key must not complete it again.
    EXPECT_EQ(PKPushRegistry::completionLedger().unanswered().size(), 1u);
    run("push.finishHandlingAction(" + ScriptValue(key).dump() + "); push.finishHandlingAction(" +
        ScriptValue(key).dump() + ")");
    EXPECT_TRUE(PKPushRegistry::completionLedger().unanswered().empty());
    EXPECT_TRUE(PKPushRegistry::completionLedger().repeated().empty());
}

}  // namespace
