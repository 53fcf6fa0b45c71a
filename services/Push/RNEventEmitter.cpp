/*
 * Relays push events from native code to the scripts through the default notification centre.
 * sendEvent() posts under the event's name, and the observers added by startObserving() forward
 * name and payload. eventNames() feeds both the observers and the supported events, so a new event
 * has to be added there.
 */
#include "services/Push/RNEventEmitter.h"

#include "platform/foundation/NSNotificationCenter.h"

void RNEventEmitter::registerModule() {
    RCTRegisterModule<RNEventEmitter>(kName);
}

const std::vector<std::string>& RNEventEmitter::eventNames() {
    static const std::vector<std::string> names = {
        "remoteNotificationsRegistered",
        "remoteNotificationsRegistrationDenied",
        "remoteNotificationsRegistrationFailed",
        "pushKitRegistered",
        "notificationReceived",
        "notificationReceivedBackground",
        "notificationOpened",
        "pushKitNotificationReceived",
        "appNotificationSettingsLinked",
    };
    return names;
}

void RNEventEmitter::sendEvent(const std::string& name, const ScriptValue& body) {
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, body);
}

RNEventEmitter::~RNEventEmitter() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Each addListener() counts as a subscription in the base class, and the first one triggers
// startObserving().
void RNEventEmitter::initialize() {
    for (const auto& name : eventNames()) addListener(name);
}

void RNEventEmitter::invalidate() {
    stopObserving();
}

void RNEventEmitter::startObserving() {
    // A weak reference keeps the centre's blocks from holding the emitter alive.
    std::weak_ptr<RNEventEmitter> weakSelf = self<RNEventEmitter>();
    for (const auto& name : eventNames()) {
        NSNotificationCenter::defaultCenter().addObserver(
            this, name, nullptr, [weakSelf](const NSNotification& note) {
                if (auto emitter = weakSelf.lock())
                    emitter->sendEventWithName(note.name, note.userInfo);
            });
    }
}

void RNEventEmitter::stopObserving() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}
