/*
 * Follows one push registry from creation to release. A recording delegate stores the tokens,
 * payloads and completion handlers it is given, and the test turns the main run loop before
 * looking at them. The system token, the live registrations and the completion ledger are reached
 * through static calls on PKPushRegistry, so they outlive the registry object.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSRunLoop.h"
#include "platform/pushkit/PKPushRegistry.h"

namespace {

class RecordingRegistryDelegate : public PKPushRegistryDelegate {
public:
    void pushRegistryDidUpdatePushCredentials(const std::shared_ptr<PKPushRegistry>&,
                                              const PKPushCredentials& credentials,
                                              const PKPushType&) override {
        tokens.push_back(credentials.token);
    }
    void pushRegistryDidReceiveIncomingPush(const std::shared_ptr<PKPushRegistry>&,
                                            const PKPushPayload& payload, const PKPushType&,
                                            std::function<void()> completion) override {
        payloads.push_back(payload.dictionaryPayload);
        // Kept rather than called, so the test decides when, and how often, a push is answered.
        completions.push_back(std::move(completion));
    }
    std::vector<NSData> tokens;
    std::vector<ScriptValue> payloads;
    std::vector<std::function<void()>> completions;
};

TEST(PushRegistry, ARegistryGetsItsTokenAndThePushesOfItsTypesUntilReleased) {
    PKPushRegistry::setSystemToken(NSData(std::vector<uint8_t>{0x0a, 0xff}));
    auto delegate = std::make_shared<RecordingRegistryDelegate>();
    auto registry = PKPushRegistry::create(dispatch_get_main_queue());
    registry->setDelegate(delegate);
    // The return value counts the registries that take the push: 0 here, 1 once the type is asked
    // for.
    EXPECT_EQ(PKPushRegistry::deliverIncomingPush({{"a", 1}}, PKPushTypeVoIP), 0);  // no type asked for yet
    registry->setDesiredPushTypes({PKPushTypeVoIP});
    EXPECT_TRUE(delegate->tokens.empty());  // on a later turn
    NSRunLoop::mainRunLoop().runUntilIdle();
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0], NSData(std::vector<uint8_t>{0x0a, 0xff}));
    EXPECT_EQ(PKPushRegistry::liveRegistrationCount(), 1);

    EXPECT_EQ(PKPushRegistry::deliverIncomingPush({{"a", 1}}, PKPushTypeVoIP), 1);
    // A push of a type the registry did not ask for is not passed on, so the delegate still has
    // one payload below.
    EXPECT_EQ(PKPushRegistry::deliverIncomingPush({{"b", 2}}, "PKPushTypeFileProvider"), 0);
    NSRunLoop::mainRunLoop().runUntilIdle();
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(delegate->payloads[0], ScriptValue({{"a", 1}}));
    EXPECT_EQ(PKPushRegistry::completionLedger().unanswered().size(), 1u);
    delegate->completions[0]();
    // The first call answers the push; this second one is entered in the ledger as repeated.
    delegate->completions[0]();
    EXPECT_TRUE(PKPushRegistry::completionLedger().unanswered().empty());
    EXPECT_EQ(PKPushRegistry::completionLedger().repeated().size(), 1u);

    // This is the last owner, as the delegate does not store the registry it is passed. Releasing
    // it ends the registration without a further call.
    registry.reset();
    EXPECT_EQ(PKPushRegistry::liveRegistrationCount(), 0);
    EXPECT_EQ(PKPushRegistry::deliverIncomingPush({{"a", 1}}, PKPushTypeVoIP), 0);
}

}  // namespace
