/*
 * Calls native modules from a script bundle and brings each promise's outcome back to the C++
 * test. begin() runs a helper script that makes the call under an id, the helper reports the
 * outcome to a sink module, and finish() runs the main loop until that id shows up in a shared
 * map. The map belongs to the process rather than to a host, and creating a new host empties it.
 */
#include "tests/modules/support/ModuleHost.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTBridgeModule.h"

namespace {

// Held for each access to settledCalls(), since an outcome may be stored while a test polls for
// it.
std::mutex settledMutex;
std::map<int, ScriptValue>& settledCalls() {
    static std::map<int, ScriptValue> calls;
    return calls;
}

// Where the bundle's helper reports how each promise settled.
class ModuleHostSink : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override {
        exporter.method("settle", &ModuleHostSink::settle);
    }
    void settle(int id, ScriptValue outcome) {
        std::lock_guard lock(settledMutex);
        settledCalls()[id] = std::move(outcome);
    }
};

// An undefined value is sent as null, so that the `resolved` key survives the crossing. The catch
// covers calls that throw before giving a promise, such as one to a missing method, and reports
// them with the code 'thrown'.
const char* const kHelpers = R"JS(
function __callNative(id, module, method, args) {
  const sink = NativeModules.ModuleHostSink;
  try {
    NativeModules[module][method](...args).then(
      (value) => sink.settle(id, { resolved: value === undefined ? null : value }),
      (error) => sink.settle(id, { rejected: { code: String(error.code), message: String(error.message),
                                               domain: error.domain === undefined ? null : error.domain,
                                               nativeCode: error.nativeCode === undefined ? null : error.nativeCode,
                                               userInfo: error.userInfo === undefined ? null : error.userInfo } }));
  } catch (error) {
    sink.settle(id, { rejected: { code: 'thrown', message: String(error.message) } });
  }
}
)JS";

}  // namespace

ModuleHost::ModuleHost(const std::string& bundleSource, const ScriptValue& launchOptions)
    : host_({kHelpers + bundleSource,
             nullptr,
             {RCTModuleClassOf<ModuleHostSink>("ModuleHostSink")},
             launchOptions}) {
    std::lock_guard lock(settledMutex);
    settledCalls().clear();
}

int ModuleHost::begin(const std::string& module, const std::string& method, const ScriptValue& arguments) {
    // Counts on across hosts, so a late outcome from an earlier host cannot pass for a new call's.
    static int nextId = 0;
    int id = ++nextId;
    // dump() quotes and escapes the names. `arguments` must be an array, because the helper
    // spreads it into the call.
    evaluate("__callNative(" + std::to_string(id) + ", " + ScriptValue(module).dump() + ", " +
             ScriptValue(method).dump() + ", " + arguments.dump() + ")");
    return id;
}

bool ModuleHost::settled(int id) {
    // Runs before the lock is taken, because pending work may end in settle(), which locks the
    // same mutex.
    NSRunLoop::mainRunLoop().runPending();
    std::lock_guard lock(settledMutex);
    return settledCalls().count(id) > 0;
}

ModuleHost::Settled ModuleHost::finish(int id) {
    ScriptValue outcome;
    bool settled = NSRunLoop::mainRunLoop().runUntil([&] {
        // Locked anew on each check, so that settle() can get in between two of them.
        std::lock_guard lock(settledMutex);
        auto found = settledCalls().find(id);
        if (found == settledCalls().end())
            return false;
        outcome = found->second;
        return true;
    });
    // A call that never settles fails the test here and returns a result that is neither resolved
    // nor has a code.
    EXPECT_TRUE(settled) << "call " << id << " did not settle";
    Settled result;
    if (outcome.contains("resolved")) {
        result.resolved = true;
        result.value = outcome["resolved"];
    } else if (outcome.contains("rejected")) {
        result.code = outcome["rejected"].value("code", "");
        result.message = outcome["rejected"].value("message", "");
        // Thrown errors carry none of these keys, so they read as null.
        for (const char* key : {"domain", "nativeCode", "userInfo"})
            result.error[key] = outcome["rejected"].value(key, ScriptValue());
    }
    return result;
}

ModuleHost::Settled ModuleHost::call(const std::string& module, const std::string& method,
                                     const ScriptValue& arguments) {
    return finish(begin(module, method, arguments));
}
