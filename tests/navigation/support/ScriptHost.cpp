/*
 * Runs the navigation test scripts on a host and gathers the events their listeners receive. An
 * event travels from the emitter to a script listener, which hands it to EventSink, which appends
 * it to one static list on the main queue. New entries therefore appear only while the main loop
 * runs, which is what the waiting methods do. The list is shared by the whole process and cleared
 * with each ScriptHost, so two of them must not be alive together.
 */
#include "tests/navigation/support/ScriptHost.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXTurboEventEmitter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/runtime/RCTHost.h"

namespace {

// Static because the host is given the EventSink class, not an object, so a sink has no ScriptHost
// to write to.
ScriptHost::Received& sinkList() {
    static ScriptHost::Received list;
    return list;
}

// Collects, on the main thread, what the scripts' listeners hand it.
class EventSink : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override {
        exporter.method("record", &EventSink::record);
    }
    // The main queue keeps appends on the thread where tests read the list, so it needs no lock.
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void record(std::string name, ScriptValue body) {
        sinkList().emplace_back(std::move(name), std::move(body));
    }
};

const char* const kMarker = "CVX.ScreenPopped";
// Tells the marker from a real popped event, which has the same name but another componentId.
const char* const kMarkerId = "__drain__";

}  // namespace

ScriptHost::ScriptHost()
    : host_({{},
             NSURL::fileURLWithPath(std::string(CVX_FIXTURES_DIR) + "/navigation/navigation.bundle.js"),
             {RCTModuleClassOf<EventSink>("EventSink")}}) {
    sinkList().clear();
    emitter_ = std::make_shared<CVXEventEmitter>();
    emitter_->setHost(host());
}

ScriptHost::~ScriptHost() {
    sinkList().clear();
}

void ScriptHost::evaluate(const std::string& source) {
    host_.evaluate(source);
}

void ScriptHost::listen(const std::string& eventName) {
    auto module =
        std::dynamic_pointer_cast<CVXTurboEventEmitter>(host()->moduleForName(CVXTurboEventEmitter::kName));
    ASSERT_TRUE(module);
    // Read before the script runs, so that a quick subscription still counts as a change.
    long long before = module->listenerCount();
    // dump() turns the name into a quoted and escaped script literal.
    evaluate("listen(" + ScriptValue(eventName).dump() + ")");
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return module->listenerCount() > before; }));
}

void ScriptHost::unlisten(const std::string& eventName) {
    auto module =
        std::dynamic_pointer_cast<CVXTurboEventEmitter>(host()->moduleForName(CVXTurboEventEmitter::kName));
    ASSERT_TRUE(module);
    long long before = module->listenerCount();
    evaluate("unlisten(" + ScriptValue(eventName).dump() + ")");
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return module->listenerCount() < before; }));
}

const ScriptHost::Received& ScriptHost::received() const {
    return sinkList();
}

// Counts everything on the list, not just new arrivals, so it can succeed at once.
bool ScriptHost::waitForEvents(size_t count) {
    return NSRunLoop::mainRunLoop().runUntil([&] { return sinkList().size() >= count; });
}

bool ScriptHost::waitUntil(const std::function<bool()>& done) {
    return NSRunLoop::mainRunLoop().runUntil(done);
}

// Needs a script already listening to the marker's event, else the wait fails.
void ScriptHost::drain() {
    auto isMarker = [](const auto& event) {
        return event.first == kMarker && event.second.value("componentId", "") == kMarkerId;
    };
    emitter_->sendScreenPoppedEvent(kMarkerId);
    bool arrived = NSRunLoop::mainRunLoop().runUntil(
        [&] { return std::any_of(sinkList().begin(), sinkList().end(), isMarker); });
    ASSERT_TRUE(arrived) << "the drain marker did not arrive; is a script listening to " << kMarker << "?";
    // Removes markers only; the other events keep their order.
    sinkList().erase(std::remove_if(sinkList().begin(), sinkList().end(), isMarker), sinkList().end());
}

std::vector<ScriptValue> ScriptHost::eventsNamed(const std::string& name) const {
    std::vector<ScriptValue> events;
    for (const auto& [event, body] : sinkList()) {
        if (event == name)
            events.push_back(body);
    }
    return events;
}
