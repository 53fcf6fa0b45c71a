/*
 * Keeps a process-wide list of push registries and plays the push service that feeds them. Setting
 * a delegate or desired types runs registrationChanged, which queues one credentials callback for
 * each type not yet answered; deliverIncomingPush snapshots the live registries and queues the
 * push on each one that has a delegate and wants the type. Queued blocks hold the registry weakly
 * and look the delegate up again when they run, so a registry or delegate released meanwhile gets
 * nothing. The service mutex guards the shared list and token, and each registry's own mutex
 * guards its delegate and type sets.
 */
#include "platform/pushkit/PKPushRegistry.h"

#include <algorithm>
#include <vector>

namespace {

struct PushService {
    std::mutex mutex;
    std::vector<std::weak_ptr<PKPushRegistry>> registries;
    NSData token{std::vector<uint8_t>{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a,
                                      0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                      0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f}};
    CompletionLedger ledger;
};

PushService& pushService() {
    // Allocated once and never deleted, so blocks that still run while the process exits can reach
    // the service.
    static auto* service = new PushService;
    return *service;
}

// Drops expired entries, then returns strong references, so callers can lock each registry's own
// mutex after the service mutex is released and no registry dies during their loop.
std::vector<std::shared_ptr<PKPushRegistry>> liveRegistries() {
    auto& service = pushService();
    std::lock_guard lock(service.mutex);
    std::vector<std::shared_ptr<PKPushRegistry>> live;
    std::erase_if(service.registries, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : service.registries)
        if (auto registry = weak.lock())
            live.push_back(registry);
    return live;
}

}  // namespace

std::shared_ptr<PKPushRegistry> PKPushRegistry::create(dispatch_queue_t queue) {
    auto registry = createShared<PKPushRegistry>();
    // The queue is set before the registry joins the shared list, because deliverIncomingPush may
    // read queue_ from another thread without a lock.
    registry->queue_ = queue ? std::move(queue) : dispatch_get_main_queue();
    auto& service = pushService();
    std::lock_guard lock(service.mutex);
    service.registries.push_back(registry);
    return registry;
}

PKPushRegistry::~PKPushRegistry() = default;

std::shared_ptr<PKPushRegistryDelegate> PKPushRegistry::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void PKPushRegistry::setDelegate(std::weak_ptr<PKPushRegistryDelegate> delegate) {
    {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
    }
    // Called after the block above has released mutex_: registrationChanged locks it again, and
    // std::mutex is not recursive.
    registrationChanged();
}

std::set<PKPushType> PKPushRegistry::desiredPushTypes() const {
    std::lock_guard lock(mutex_);
    return desiredTypes_;
}

void PKPushRegistry::setDesiredPushTypes(std::set<PKPushType> types) {
    {
        std::lock_guard lock(mutex_);
        desiredTypes_ = std::move(types);
    }
    registrationChanged();
}

// The service answers each newly desired type with the credentials, on a later turn of the
// registry's queue.
void PKPushRegistry::registrationChanged() {
    std::vector<PKPushType> fresh;
    {
        std::lock_guard lock(mutex_);
        // Without a delegate no type is marked as handed out, so types set first are still
        // answered once setDelegate is called.
        if (delegate_.expired())
            return;
        // insert reports true only for a type not seen before. With A already answered, setting
        // {A, B} queues B alone, and dropping A and wanting it again later queues nothing.
        for (const auto& type : desiredTypes_)
            if (credentialsHandedOut_.insert(type).second)
                fresh.push_back(type);
    }
    std::weak_ptr<PKPushRegistry> weakSelf = self<PKPushRegistry>();
    for (const auto& type : fresh) {
        dispatch_async(queue_, [weakSelf, type] {
            auto registry = weakSelf.lock();
            auto target = registry ? registry->delegate() : nullptr;
            if (target)
                target->pushRegistryDidUpdatePushCredentials(registry, PKPushCredentials{systemToken(), type},
                                                             type);
        });
    }
}

void PKPushRegistry::setSystemToken(NSData token) {
    auto& service = pushService();
    std::lock_guard lock(service.mutex);
    service.token = std::move(token);
}

NSData PKPushRegistry::systemToken() {
    auto& service = pushService();
    std::lock_guard lock(service.mutex);
    return service.token;
}

int PKPushRegistry::deliverIncomingPush(const ScriptValue& payload, const PKPushType& type) {
    int taken = 0;
    for (const auto& registry : liveRegistries()) {
        // Both getters lock and copy, so this is a check at one moment; the block below checks the
        // delegate again.
        if (!registry->delegate() || !registry->desiredPushTypes().count(type))
            continue;
        ++taken;
        std::weak_ptr<PKPushRegistry> weakRegistry = registry;
        dispatch_async(registry->queue_, [weakRegistry, payload, type] {
            auto registry = weakRegistry.lock();
            auto target = registry ? registry->delegate() : nullptr;
            if (!target)
                return;
            // The completion is recorded only once a delegate is there to receive it, so a push
            // dropped above leaves no ledger entry, although it was counted in taken.
            auto completion = pushService().ledger.record<>("incoming " + type + " push", {});
            target->pushRegistryDidReceiveIncomingPush(registry, PKPushPayload{payload, type}, type,
                                                       std::move(completion));
        });
    }
    return taken;
}

int PKPushRegistry::liveRegistrationCount() {
    int count = 0;
    for (const auto& registry : liveRegistries())
        if (registry->delegate() && !registry->desiredPushTypes().empty())
            ++count;
    return count;
}

const CompletionLedger& PKPushRegistry::completionLedger() {
    return pushService().ledger;
}
