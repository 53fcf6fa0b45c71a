/*
 * Checks how the application object reports push registration and how it accounts for background
 * deliveries. A recording delegate keeps the tokens, errors and completion handlers it receives,
 * and the tests inspect or call them afterwards. Registration is answered when the main run loop
 * runs, whereas a delivery reaches the delegate directly. Both tests work on the shared
 * application, so each installs its own delegate first.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIApplication.h"

namespace {

class RemoteRegistrationDelegate : public UIApplicationDelegate {
public:
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::shared_ptr<UIApplication>&,
                                                                     const NSData& token) override {
        tokens.push_back(token);
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const std::shared_ptr<UIApplication>&,
                                                                     const NSErrorPtr& error) override {
        errors.push_back(error);
    }
    // Stores the handler without calling it, so the test decides when the delivery is answered and
    // how often.
    void applicationDidReceiveRemoteNotification(
        const std::shared_ptr<UIApplication>&, const ScriptValue&,
        std::function<void(UIBackgroundFetchResult)> completion) override {
        fetchCompletions.push_back(std::move(completion));
    }
    std::vector<NSData> tokens;
    std::vector<NSErrorPtr> errors;
    std::vector<std::function<void(UIBackgroundFetchResult)>> fetchCompletions;
};

TEST(RemoteNotificationRegistration, TheServiceAnswersWithATokenOrAnErrorOnALaterTurn) {
    auto app = UIApplication::sharedApplication();
    auto delegate = std::make_shared<RemoteRegistrationDelegate>();
    app->setDelegate(delegate);
    app->setRemoteNotificationDeviceToken(NSData(std::vector<uint8_t>{1, 2}));
    app->registerForRemoteNotifications();
    // Registration must return before any answer arrives; the token is delivered only once the run
    // loop has turned.
    EXPECT_TRUE(delegate->tokens.empty());
    NSRunLoop::mainRunLoop().runUntilIdle();
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0], NSData(std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(app->isRegisteredForRemoteNotifications());
    // Takes effect at once, with no run loop turn. It also resets the state, so the last check
    // shows that the failed attempt did not register the app.
    app->unregisterForRemoteNotifications();
    EXPECT_FALSE(app->isRegisteredForRemoteNotifications());

    // The token set earlier is not cleared here, so the configured error has to decide the answer.
    app->setRemoteNotificationRegistrationError(NSError::errorWithDomain("NSCocoaErrorDomain", 3010));
    app->registerForRemoteNotifications();
    NSRunLoop::mainRunLoop().runUntilIdle();
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0]->code(), 3010);
    EXPECT_FALSE(app->isRegisteredForRemoteNotifications());
}

TEST(RemoteNotificationRegistration, BackgroundDeliveriesRecordTheFetchResultOnce) {
    auto app = UIApplication::sharedApplication();
    auto delegate = std::make_shared<RemoteRegistrationDelegate>();
    app->setDelegate(delegate);
    app->deliverRemoteNotification({{"aps", {{"content-available", 1}}}});
    ASSERT_EQ(delegate->fetchCompletions.size(), 1u);
    // The delivery counts as unanswered until its handler is called. The exact counts in this test
    // rely on the ledger being empty at the start.
    EXPECT_EQ(app->completionLedger().unanswered().size(), 1u);
    delegate->fetchCompletions[0](UIBackgroundFetchResult::NewData);
    // The second call is recorded as a repeat and its result is dropped, leaving NewData as the
    // single fetch result.
    delegate->fetchCompletions[0](UIBackgroundFetchResult::Failed);
    EXPECT_EQ(app->backgroundFetchResults(),
              std::vector<UIBackgroundFetchResult>{UIBackgroundFetchResult::NewData});
    EXPECT_EQ(app->completionLedger().repeated().size(), 1u);
}

}  // namespace
