#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/runtime/RCTBridgeModule.h"

// Base of native modules that send named events to the scripts. The scripts subscribe
// through the emitter class of the prelude, which calls addListener / removeListeners;
// the module sends with sendEventWithName from any thread.
class RCTEventEmitter : public RCTBridgeModule {
public:
    // The event names the module may send.
    virtual std::vector<std::string> supportedEvents() = 0;

    // Sends an event with a map body (or null) to the script listeners. An event the
    // module does not support, or one sent while no script listens, is logged and dropped.
    void sendEventWithName(const std::string& name, const ScriptValue& body = ScriptValue());

    // Script methods, run on the module's method queue. Overrides call the base first.
    virtual void addListener(const std::string& eventName);
    virtual void removeListeners(long long count);

    long long listenerCount() const { return listenerCount_.load(); }

    // The first listener arrived / the last one left.
    virtual void startObserving() {}
    virtual void stopObserving() {}

    // Adds addListener and removeListeners; subclasses that export methods of their own
    // call the base.
    void exportMethods(RCTMethodExporter& exporter) override;

private:
    std::atomic<long long> listenerCount_{0};
};
