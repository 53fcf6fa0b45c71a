#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ScriptValue.h"
#include "support/runtime/TestHost.h"

class CVXEventEmitter;

// A runtime host running the navigation test bundle (tests/fixtures/navigation), with
// the event emitter of the library on it and a module that collects what the scripts'
// listeners receive.
class ScriptHost {
public:
    ScriptHost();
    ~ScriptHost();

    const std::shared_ptr<RCTHost>& host() const { return host_.host(); }
    const std::shared_ptr<CVXEventEmitter>& emitter() const { return emitter_; }

    // Runs a script in the host's instance and waits for it.
    void evaluate(const std::string& source);
    // Subscribes a script listener and waits until the native module has it.
    void listen(const std::string& eventName);
    void unlisten(const std::string& eventName);

    // What the script listeners received, in order: event name and payload.
    using Received = std::vector<std::pair<std::string, ScriptValue>>;
    const Received& received() const;
    // Runs the main loop until `count` events have arrived; answers whether they did.
    bool waitForEvents(size_t count);
    // Runs the main loop until `done` holds; answers whether it did.
    bool waitUntil(const std::function<bool()>& done);
    // Sends a marker event and waits for it, so that everything sent before has
    // arrived; the marker is taken off the list.
    void drain();
    // The received events of that name.
    std::vector<ScriptValue> eventsNamed(const std::string& name) const;

private:
    TestHost host_;
    std::shared_ptr<CVXEventEmitter> emitter_;
};
