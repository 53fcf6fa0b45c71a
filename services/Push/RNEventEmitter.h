#pragma once

#include <string>
#include <vector>

#include "platform/runtime/RCTEventEmitter.h"

// Carries the push library's nine events to the scripts, known to them as "RNEventEmitter".
// Native code sends through the process-wide notification centre (sendEvent, any thread);
// every emitter alive forwards what it observes. An emitter listens from the moment it is
// made, before any script subscribes, and until its instance goes away: an event sent
// while none is alive is lost.
class RNEventEmitter : public RCTEventEmitter {
public:
    static constexpr const char* kName = "RNEventEmitter";
    static void registerModule();
    // Posts the event on the calling thread; null for no payload.
    static void sendEvent(const std::string& name, const ScriptValue& body);
    static const std::vector<std::string>& eventNames();

    ~RNEventEmitter() override;
    std::vector<std::string> supportedEvents() override { return eventNames(); }
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void initialize() override;
    void invalidate() override;
    void startObserving() override;
    void stopObserving() override;
};
