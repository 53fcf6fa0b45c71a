/*
 * Takes the user notification center through authorization, scheduling, presentation, responses
 * and categories. The delegate used here stores every completion it receives, so a test can answer
 * late, twice or not at all and then look at the center's delivered list and completion ledger.
 * The fixture attaches that delegate before each test and offers a helper that turns an
 * asynchronous answer into a return value. Work given to the center has to be let through by
 * running the main run loop until it is idle, and timed triggers fire as the platform clock is
 * advanced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"

namespace {

// A delegate that keeps what it is handed and answers only when the test says so.
class RecordingCenterDelegate : public UNUserNotificationCenterDelegate {
public:
    // Claims every delegate method, so each kind of event can be handed over to the recorder.
    bool respondsTo(UNUserNotificationCenterDelegateMethod method) const override { return true; }
    void userNotificationCenterWillPresentNotification(
        const std::shared_ptr<UNUserNotificationCenter>&, const UNNotificationPtr& notification,
        std::function<void(UNNotificationPresentationOptions)> completion) override {
        // Notification and completion are stored in step, so presentationCompletions[i] answers
        // presented[i].
        presented.push_back(notification);
        presentationCompletions.push_back(std::move(completion));
    }
    void userNotificationCenterDidReceiveNotificationResponse(
        const std::shared_ptr<UNUserNotificationCenter>&, const UNNotificationResponsePtr& response,
        std::function<void()> completion) override {
        // Stored in step as well: responseCompletions[i] belongs to responses[i].
        responses.push_back(response);
        responseCompletions.push_back(std::move(completion));
    }
    void userNotificationCenterOpenSettingsForNotification(const std::shared_ptr<UNUserNotificationCenter>&,
                                                           const UNNotificationPtr& notification) override {
        // Only counts the call and never touches the notification, which may be null.
        ++settingsOpened;
    }

    std::vector<UNNotificationPtr> presented;
    std::vector<std::function<void(UNNotificationPresentationOptions)>> presentationCompletions;
    std::vector<UNNotificationResponsePtr> responses;
    std::vector<std::function<void()>> responseCompletions;
    int settingsOpened = 0;
};

// Without a trigger the request is due at once and is presented as soon as the run loop has run.
// The identifier also goes into the title.
UNNotificationRequestPtr centerRequest(const std::string& identifier,
                                       UNNotificationTriggerPtr trigger = nullptr) {
    UNNotificationContent content;
    content.title = "Title " + identifier;
    return UNNotificationRequest::requestWithIdentifier(identifier, content, std::move(trigger));
}

class UserNotificationCenterTest : public testing::Test {
protected:
    void SetUp() override { center->setDelegate(delegate); }

    // Waits for the centre's answer on its queue.
    template <class T>
    T answer(std::function<void(std::function<void(T)>)> ask) {
        // Starts empty so that an answer that never came can be told from one that equals T{}.
        std::optional<T> result;
        // Guards the result because the center may call back from its own queue while this thread
        // goes on.
        std::mutex mutex;
        // The callback refers to this function's locals, so it has to be called before the
        // function returns; running the loop until idle is what gives it the chance.
        ask([&](T value) {
            std::lock_guard lock(mutex);
            result = std::move(value);
        });
        NSRunLoop::mainRunLoop().runUntilIdle();
        std::lock_guard lock(mutex);
        EXPECT_TRUE(result.has_value());
        // A missing answer has already failed the test above. Returning T{} lets the caller carry
        // on without reading an empty optional, so T must be default constructible.
        return result.value_or(T{});
    }
    // Keeps the center's own order, which the tests compare as well.
    std::vector<std::string> pendingIdentifiers() {
        std::vector<std::string> ids;
        for (const auto& request : center->pendingNotificationRequests()) ids.push_back(request->identifier);
        return ids;
    }

    std::shared_ptr<UNUserNotificationCenter> center = UNUserNotificationCenter::currentNotificationCenter();
    // This is the reference that keeps the delegate alive, since the center does not own it.
    std::shared_ptr<RecordingCenterDelegate> delegate = std::make_shared<RecordingCenterDelegate>();
};

TEST_F(UserNotificationCenterTest, AuthorizationFollowsTheUsersAnswerAndIsAskedOnlyOnce) {
    // Leaves the prompt open until the test answers it, so the state in between can be checked.
    center->setAuthorizationPromptAnswer(UNAuthorizationPromptAnswer::Wait);
    // Atomic because the completion handler may run on another thread than the test.
    std::atomic<int> calls{0};
    std::atomic<bool> granted{false};
    center->requestAuthorizationWithOptions(UNAuthorizationOptionAlert | UNAuthorizationOptionBadge,
                                            [&](bool allowed, NSErrorPtr error) {
                                                EXPECT_FALSE(error);
                                                granted = allowed;
                                                ++calls;
                                            });
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_TRUE(center->isAuthorizationPromptShowing());
    // An open prompt holds the completion back, even after the loop has gone idle.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(center->answerAuthorizationPrompt(true));
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(granted);
    auto settings = center->notificationSettings();
    EXPECT_EQ(settings.authorizationStatus, UNAuthorizationStatus::Authorized);
    EXPECT_EQ(settings.alertSetting, UNNotificationSetting::Enabled);
    EXPECT_EQ(settings.badgeSetting, UNNotificationSetting::Enabled);
    // Only the options that were asked for get enabled: alert and badge were requested, sound was
    // not.
    EXPECT_EQ(settings.soundSetting, UNNotificationSetting::Disabled);

    // Decided: a later request answers at once, without a prompt.
    center->requestAuthorizationWithOptions(UNAuthorizationOptionSound, [&](bool allowed, NSErrorPtr) {
        granted = allowed;
        ++calls;
    });
    EXPECT_FALSE(center->isAuthorizationPromptShowing());
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(calls, 2);
    // The options of the later request are remembered although no prompt was shown for them.
    EXPECT_EQ(center->lastRequestedAuthorizationOptions(), UNAuthorizationOptionSound);
}

TEST_F(UserNotificationCenterTest, ADeniedOrFailedRequestGrantsNothing) {
    // Makes the next request fail. The caller then gets false together with an error, and the
    // status stays undetermined, so the question still counts as unanswered.
    center->setAuthorizationError(NSError::errorWithDomain("UNErrorDomain", 1));
    auto failed = answer<std::pair<bool, NSErrorPtr>>([&](auto done) {
        center->requestAuthorizationWithOptions(7, [done](bool allowed, NSErrorPtr error) {
            // The helper passes on a single value, so the two arguments are packed into a pair.
            done({allowed, error});
        });
    });
    EXPECT_FALSE(failed.first);
    ASSERT_TRUE(failed.second);
    EXPECT_EQ(center->notificationSettings().authorizationStatus, UNAuthorizationStatus::NotDetermined);

    // The error stays in force until it is cleared; left in place, it would stand in the way of
    // the user's refusal tested next.
    center->setAuthorizationError(nullptr);
    center->setAuthorizationPromptAnswer(UNAuthorizationPromptAnswer::DontAllow);
    auto denied = answer<std::pair<bool, NSErrorPtr>>([&](auto done) {
        center->requestAuthorizationWithOptions(7, [done](bool allowed, NSErrorPtr error) {
            done({allowed, error});
        });
    });
    EXPECT_FALSE(denied.first);
    // A refusal by the user is a valid answer and not a failure, so no error comes with it. Unlike
    // the failed request, it does settle the status, as Denied.
    EXPECT_FALSE(denied.second);
    auto settings = answer<UNNotificationSettings>(
        [&](auto done) { center->getNotificationSettingsWithCompletionHandler(done); });
    EXPECT_EQ(settings.authorizationStatus, UNAuthorizationStatus::Denied);
    EXPECT_EQ(settings.alertSetting, UNNotificationSetting::Disabled);
}

TEST_F(UserNotificationCenterTest, ProvisionalAuthorizationIsGrantedWithoutAPrompt) {
    // With this setting an ordinary request would stay open. The provisional one completes all the
    // same, which shows that it does not depend on the prompt.
    center->setAuthorizationPromptAnswer(UNAuthorizationPromptAnswer::Wait);
    auto result = answer<bool>([&](auto done) {
        center->requestAuthorizationWithOptions(UNAuthorizationOptionProvisional | UNAuthorizationOptionAlert,
                                                [done](bool allowed, NSErrorPtr) { done(allowed); });
    });
    EXPECT_TRUE(result);
    EXPECT_FALSE(center->isAuthorizationPromptShowing());
    EXPECT_EQ(center->notificationSettings().authorizationStatus, UNAuthorizationStatus::Provisional);
}

TEST_F(UserNotificationCenterTest, TriggersDeliverOnTheClockAndASameIdentifierReplacesThePendingRequest) {
    center->addNotificationRequest(
        centerRequest("interval", UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(10, false)));
    UNDateComponents in20;
    // The components hold whole seconds, so the fraction is cut off below. Adding 20.5 puts the
    // date between 19.5 and 20.5 seconds from now: after the 15 second trigger and before the
    // check at 21 seconds.
    auto date = NSDate::date().dateByAddingTimeInterval(20.5);
    std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    in20 = UNDateComponents{
        parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, 0};
    center->addNotificationRequest(centerRequest(
        "calendar", UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(in20, false)));
    center->addNotificationRequest(centerRequest(
        "place",
        UNLocationNotificationTrigger::triggerWithRegion(CLCircularRegion{"home", 48.8, 2.3, 100}, false)));
    // Replacing: the first "interval" never fires.
    center->addNotificationRequest(
        centerRequest("interval", UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(15, false)));
    NSRunLoop::mainRunLoop().runUntilIdle();
    // The replacement keeps the place of the request it replaced, so "interval" is still first
    // although it was added last.
    EXPECT_EQ(pendingIdentifiers(), (std::vector<std::string>{"interval", "calendar", "place"}));

    // The replaced request would have been due now, at 10 seconds.
    PlatformClock::advance(10);
    EXPECT_TRUE(delegate->presented.empty());
    // At 15 seconds the replacement is due, while the calendar date is still more than 4 seconds
    // away.
    PlatformClock::advance(5);
    ASSERT_EQ(delegate->presented.size(), 1u);
    EXPECT_EQ(delegate->presented[0]->request->identifier, "interval");
    // The clock is now 21 seconds on, past the calendar date wherever the rounding put it.
    PlatformClock::advance(6);
    ASSERT_EQ(delegate->presented.size(), 2u);
    EXPECT_EQ(delegate->presented[1]->request->identifier, "calendar");
    // Regions are matched by identifier, so entering another one delivers nothing.
    center->deviceDidEnterRegion("elsewhere");
    EXPECT_EQ(delegate->presented.size(), 2u);
    center->deviceDidEnterRegion("home");
    ASSERT_EQ(delegate->presented.size(), 3u);
    // None of the triggers repeats, so each request leaves the pending list once it has been
    // delivered.
    EXPECT_TRUE(pendingIdentifiers().empty());

    center->addNotificationRequest(
        centerRequest("removed", UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(1, false)));
    // Removed before its second has passed, so advancing the clock by 2 must not present it.
    center->removePendingNotificationRequestsWithIdentifiers({"removed"});
    PlatformClock::advance(2);
    EXPECT_EQ(delegate->presented.size(), 3u);
}

TEST_F(UserNotificationCenterTest, PresentationAnswersDecideWhatIsDeliveredAndEachCompletionIsCountedOnce) {
    center->addNotificationRequest(centerRequest("shown"));
    center->addNotificationRequest(centerRequest("hidden"));
    NSRunLoop::mainRunLoop().runUntilIdle();
    ASSERT_EQ(delegate->presentationCompletions.size(), 2u);
    // The first answer settles how "shown" is presented. The second one below changes nothing and
    // is only entered in the ledger as a repeat.
    delegate->presentationCompletions[0](UNNotificationPresentationOptionAlert |
                                         UNNotificationPresentationOptionSound);
    delegate->presentationCompletions[0](UNNotificationPresentationOptionAlert);  // a second answer
    // Answering with no options keeps the notification off the delivered list, but it still counts
    // as an answer, so the ledger has nothing open.
    delegate->presentationCompletions[1](UNNotificationPresentationOptionNone);
    // The combined options have the value 6. The list has one entry because the repeated answer is
    // left out.
    EXPECT_EQ(center->presentationAnswers("shown"), std::vector<UNNotificationPresentationOptions>{6});
    ASSERT_EQ(center->deliveredNotifications().size(), 1u);
    EXPECT_EQ(center->deliveredNotifications()[0]->request->identifier, "shown");
    EXPECT_TRUE(center->completionLedger().unanswered().empty());
    ASSERT_EQ(center->completionLedger().repeated().size(), 1u);
    EXPECT_EQ(center->completionLedger().repeated()[0].what, "presentation of shown");

    // In the background a notification goes straight to the delivered list.
    center->setApplicationInForeground(false);
    center->deliverNotification(
        std::make_shared<UNNotification>(UNNotification{centerRequest("quiet"), std::nullopt}));
    // The delegate is not asked in the background: still two presentations, while the delivered
    // list grows from 1 to 2.
    EXPECT_EQ(delegate->presented.size(), 2u);
    EXPECT_EQ(center->deliveredNotifications().size(), 2u);
    center->removeDeliveredNotificationsWithIdentifiers({"shown"});
    EXPECT_EQ(center->deliveredNotifications().size(), 1u);
    center->removeAllDeliveredNotifications();
    EXPECT_TRUE(center->deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, TheUsersResponsesAndSettingsReachTheDelegate) {
    // Both responses refer to this one notification, which was never scheduled or delivered;
    // responding does not require that.
    auto notification = std::make_shared<UNNotification>(UNNotification{centerRequest("n"), NSDate(0)});
    center->respondToNotification(std::make_shared<UNNotificationResponse>(
        UNNotificationResponse{notification, UNNotificationDefaultActionIdentifier, std::nullopt}));
    center->respondToNotification(
        std::make_shared<UNNotificationResponse>(UNNotificationResponse{notification, "reply", "On my way"}));
    ASSERT_EQ(delegate->responses.size(), 2u);
    EXPECT_EQ(delegate->responses[1]->userText, "On my way");
    // Each response stays open in the ledger until its own completion is called, even though the
    // two share a notification.
    EXPECT_EQ(center->completionLedger().unanswered().size(), 2u);
    delegate->responseCompletions[0]();
    delegate->responseCompletions[1]();
    // Answers are counted by request identifier, so both responses add to the count for "n".
    EXPECT_EQ(center->responseAnswers("n"), 2);
    EXPECT_TRUE(center->completionLedger().unanswered().empty());

    // The settings can be opened without pointing to a particular notification.
    center->openSettingsForNotification(nullptr);
    EXPECT_EQ(delegate->settingsOpened, 1);

    // The delegate is held weakly.
    delegate.reset();
    EXPECT_FALSE(center->delegate());
}

TEST_F(UserNotificationCenterTest, CategoriesAreReplacedAsAWhole) {
    UNNotificationCategory reply;
    reply.identifier = "chat";
    reply.actions = {UNNotificationAction{"reply", "Reply", 0, UNTextInput{"Send", "Message"}}};
    UNNotificationCategory other;
    other.identifier = "other";
    center->setNotificationCategories({reply, other});
    // The second call does not add to the first: "other" is gone because the new set leaves it
    // out.
    center->setNotificationCategories({reply});
    auto categories = answer<std::vector<UNNotificationCategory>>(
        [&](auto done) { center->getNotificationCategoriesWithCompletionHandler(done); });
    // Comparing whole categories also checks that the nested action and its text input come back
    // unchanged.
    EXPECT_EQ(categories, std::vector<UNNotificationCategory>{reply});
}

}  // namespace
