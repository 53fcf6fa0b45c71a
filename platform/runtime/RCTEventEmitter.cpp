/*
 * Passes a module's events to the script instance and counts the script listeners. Sending goes
 * through checks in order: supported name, body type, listener count, live instance; the first to
 * fail logs and drops the event. The count is atomic because events may be sent from other threads
 * than the one that changes it.
 */
#include "platform/runtime/RCTEventEmitter.h"

#include <algorithm>

#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTLog.h"

void RCTEventEmitter::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("addListener", &RCTEventEmitter::addListener);
    exporter.method("removeListeners", &RCTEventEmitter::removeListeners);
}

void RCTEventEmitter::sendEventWithName(const std::string& name, const ScriptValue& body) {
    auto events = supportedEvents();
    if (std::find(events.begin(), events.end(), name) == events.end()) {
        std::string list;
        for (auto& event : events) list += (list.empty() ? "`" : ", `") + event + "`";
        RCTLogError("`%s` is not a supported event type for %s. Supported events are: %s", name.c_str(),
                    moduleName().c_str(), list.c_str());
        return;
    }
    if (!body.is_null() && !body.is_object()) {
        RCTLogError("Event `%s` of %s dropped: its body must be a map or null, not %s", name.c_str(),
                    moduleName().c_str(), script::describeType(body));
        return;
    }
    if (listenerCount_.load() <= 0) {
        RCTLogWarn("Sending `%s` with no listeners registered; the event is dropped", name.c_str());
        return;
    }
    auto target = instance();
    if (!target || !target->isValid()) {
        RCTLogWarn("Event `%s` of %s dropped: the script instance is gone", name.c_str(),
                   moduleName().c_str());
        return;
    }
    target->emitEvent(moduleName(), name, body);
}

void RCTEventEmitter::addListener(const std::string& eventName) {
    // fetch_add answers the count before the addition, so only the step from 0 to 1 starts
    // observing. One count covers all event names.
    if (listenerCount_.fetch_add(1) == 0)
        startObserving();
}

void RCTEventEmitter::removeListeners(long long count) {
    long long n = count;
    if (n <= 0)
        return;
    long long current = listenerCount_.load();
    long long next;
    do {
        next = current - n;
        if (next < 0) {
            RCTLogWarn("%s: removeListeners(%lld) with only %lld listeners", moduleName().c_str(), n,
                       current);
            next = 0;
        }
    } while (!listenerCount_.compare_exchange_weak(current, next));
    // Runs only on the step down to zero: removing 5 from 2 clamps to 0 and stops observing, while
    // removing from 0 does not stop twice.
    if (current > 0 && next == 0)
        stopObserving();
}
