/*
 * Connects the system's VoIP push registry to the scripts. RNPushKit::create() builds a listener,
 * which makes the registry, and installs it as the registry's delegate. Tokens and pushes then
 * travel from the registry to the listener, on to the handler, and out as events. A push's
 * completion stays in the store until a script finishes it.
 */
#include "services/Push/RNPushKit.h"

#include "platform/foundation/NSUUID.h"
#include "services/Push/PshUtils.h"
#include "services/Push/RNEventEmitter.h"

void RNPushKitEventHandler::registeredWithToken(const std::string& token) {
    RNEventEmitter::sendEvent("pushKitRegistered", {{"pushKitToken", token}});
}

void RNPushKitEventHandler::didReceiveIncomingPushWithPayload(const ScriptValue& payload,
                                                              PushDockStore::ActionCompletion completion) {
    auto key = NSUUID().UUIDString();
    // The payload is copied because it gains a key; one that is not an object is replaced by an
    // empty object so the key can still be added. An "identifier" already in the payload is
    // overwritten.
    ScriptValue body = payload.is_object() ? payload : ScriptValue::object();
    body["identifier"] = key;
    // Stored before the event goes out. In the other order, a quick answer from the scripts would
    // find no such key and the completion would be left waiting.
    store()->setActionCompletionHandler(std::move(completion), key);
    RNEventEmitter::sendEvent("pushKitNotificationReceived", body);
}

std::shared_ptr<RNPushKitEventListener> RNPushKitEventListener::create(
    std::shared_ptr<RNPushKitEventHandler> handler) {
    auto listener = createShared<RNPushKitEventListener>();
    listener->pushKitEventHandler_ = std::move(handler);
    listener->pushRegistry_ = PKPushRegistry::create(dispatch_get_main_queue());
    return listener;
}

void RNPushKitEventListener::pushRegistryDidUpdatePushCredentials(const std::shared_ptr<PKPushRegistry>&,
                                                                  const PKPushCredentials& credentials,
                                                                  const PKPushType&) {
    pushKitEventHandler_->registeredWithToken(PshUtils::deviceTokenToString(credentials.token));
}

void RNPushKitEventListener::pushRegistryDidReceiveIncomingPush(const std::shared_ptr<PKPushRegistry>&,
                                                                const PKPushPayload& payload,
                                                                const PKPushType&,
                                                                std::function<void()> completion) {
    pushKitEventHandler_->didReceiveIncomingPushWithPayload(payload.dictionaryPayload, std::move(completion));
}

std::shared_ptr<RNPushKit> RNPushKit::create(std::shared_ptr<RNPushKitEventHandler> handler) {
    auto pushKit = createShared<RNPushKit>();
    pushKit->listener_ = RNPushKitEventListener::create(std::move(handler));
    const auto& registry = pushKit->listener_->pushRegistry();
    // The delegate is in place before the push types are set, since setting them starts the
    // registration whose token the delegate receives.
    registry->setDelegate(std::static_pointer_cast<PKPushRegistryDelegate>(pushKit->listener_));
    registry->setDesiredPushTypes({PKPushTypeVoIP});
    return pushKit;
}
