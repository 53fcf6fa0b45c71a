#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/pushkit/PKPushRegistry.h"
#include "services/Push/PshEventHandler.h"

// Reports the VoIP token to the scripts and hands them each incoming VoIP push with a
// completion key; the push's completion waits in the store's action table under that key
// until the scripts finish it ("finishHandlingAction").
class RNPushKitEventHandler : public PshEventHandler {
public:
    using PshEventHandler::PshEventHandler;
    void registeredWithToken(const std::string& token);
    void didReceiveIncomingPushWithPayload(const ScriptValue& payload,
                                           PushDockStore::ActionCompletion completion);
};

// The registry's delegate; makes the registry (on the main queue) and keeps it.
class RNPushKitEventListener : public NSObject, public PKPushRegistryDelegate {
public:
    static std::shared_ptr<RNPushKitEventListener> create(std::shared_ptr<RNPushKitEventHandler> handler);
    const std::shared_ptr<PKPushRegistry>& pushRegistry() const { return pushRegistry_; }

    void pushRegistryDidUpdatePushCredentials(const std::shared_ptr<PKPushRegistry>& registry,
                                              const PKPushCredentials& credentials,
                                              const PKPushType& type) override;
    void pushRegistryDidReceiveIncomingPush(const std::shared_ptr<PKPushRegistry>& registry,
                                            const PKPushPayload& payload, const PKPushType& type,
                                            std::function<void()> completion) override;

private:
    friend struct CreateAccess;
    RNPushKitEventListener() = default;
    std::shared_ptr<PKPushRegistry> pushRegistry_;
    std::shared_ptr<RNPushKitEventHandler> pushKitEventHandler_;
};

// Owner of one VoIP registration: the listener as the registry's delegate, asking for
// VoIP pushes only.
class RNPushKit : public NSObject {
public:
    static std::shared_ptr<RNPushKit> create(std::shared_ptr<RNPushKitEventHandler> handler);
    const std::shared_ptr<RNPushKitEventListener>& pushKitEventListener() const { return listener_; }

private:
    friend struct CreateAccess;
    RNPushKit() = default;
    std::shared_ptr<RNPushKitEventListener> listener_;
};
