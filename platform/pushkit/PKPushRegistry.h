#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/foundation/CompletionLedger.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

using PKPushType = std::string;
inline const PKPushType PKPushTypeVoIP = "PKPushTypeVoIP";

// The token under which the push service reaches this app for one push type.
struct PKPushCredentials {
    NSData token;
    PKPushType type;
};

// An incoming push: its payload map and type.
struct PKPushPayload {
    ScriptValue dictionaryPayload;
    PKPushType type;
};

class PKPushRegistry;

class PKPushRegistryDelegate {
public:
    virtual ~PKPushRegistryDelegate() = default;
    virtual void pushRegistryDidUpdatePushCredentials(const std::shared_ptr<PKPushRegistry>& registry,
                                                      const PKPushCredentials& credentials,
                                                      const PKPushType& type) = 0;
    // The completion must be called exactly once, when the push has been handled.
    virtual void pushRegistryDidReceiveIncomingPush(const std::shared_ptr<PKPushRegistry>& registry,
                                                    const PKPushPayload& payload, const PKPushType& type,
                                                    std::function<void()> completion) = 0;
};

// Registration for pushes of given types. Once a registry has a delegate and desired
// types, the system hands it the credentials for each type, and later every incoming push
// of those types, on the registry's queue (the main queue when none is given). The
// delegate is held weakly; a registry that is released stops getting pushes.
//
// The system's side: the token the service hands out, incoming pushes, and the ledger of
// the push completions the delegates were handed.
class PKPushRegistry : public NSObject {
public:
    static std::shared_ptr<PKPushRegistry> create(dispatch_queue_t queue);
    ~PKPushRegistry() override;

    std::shared_ptr<PKPushRegistryDelegate> delegate() const;
    void setDelegate(std::weak_ptr<PKPushRegistryDelegate> delegate);
    std::set<PKPushType> desiredPushTypes() const;
    void setDesiredPushTypes(std::set<PKPushType> types);

    // ---- The system's side ----

    // The token the service hands every registry (32 fixed bytes unless set).
    static void setSystemToken(NSData token);
    static NSData systemToken();
    // A push arrives: every live registry that asked for its type hands it to its
    // delegate, on its queue. Answers how many registries took it.
    static int deliverIncomingPush(const ScriptValue& payload, const PKPushType& type);
    // Registries alive with a delegate and desired types.
    static int liveRegistrationCount();
    static const CompletionLedger& completionLedger();

private:
    friend struct CreateAccess;
    PKPushRegistry() = default;
    void registrationChanged();

    dispatch_queue_t queue_;
    mutable std::mutex mutex_;
    std::weak_ptr<PKPushRegistryDelegate> delegate_;
    std::set<PKPushType> desiredTypes_;
    std::set<PKPushType> credentialsHandedOut_;
};
