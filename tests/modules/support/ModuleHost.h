#pragma once

#include <memory>
#include <string>

#include "platform/foundation/ScriptValue.h"
#include "support/runtime/TestHost.h"

// A runtime host on a small bundle, for driving native modules as the scripts do: call a
// method, wait for its promise, read what it settled with.
class ModuleHost {
public:
    // `bundleSource` is evaluated after the helpers the calls need; the host is started
    // with the launch options.
    explicit ModuleHost(const std::string& bundleSource = {},
                        const ScriptValue& launchOptions = ScriptValue::object());

    const std::shared_ptr<RCTHost>& host() const { return host_.host(); }

    struct Settled {
        bool resolved = false;
        ScriptValue value;  // the resolved value
        std::string code;   // the rejection's code and message
        std::string message;
        // The rejection's native error: "domain", "nativeCode", "userInfo" (null without one).
        ScriptValue error = ScriptValue::object();
    };
    // Calls NativeModules[module][method](...arguments) and waits for its promise.
    Settled call(const std::string& module, const std::string& method, const ScriptValue& arguments);
    // The same in two steps, for calls that settle only after the test acts (advances the
    // clock, cancels): `begin` makes the call and answers its id, `settled` tells whether
    // its promise has settled (running the main queue's pending work first), `finish`
    // waits for it.
    int begin(const std::string& module, const std::string& method, const ScriptValue& arguments);
    bool settled(int id);
    Settled finish(int id);

    // Runs a script in the instance and waits for it; answers its value.
    ScriptValue evaluate(const std::string& source) { return host_.evaluate(source); }

private:
    TestHost host_;
};
