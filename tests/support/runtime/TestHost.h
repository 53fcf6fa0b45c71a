#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "support/TempDirectory.h"

class RCTHost;
class RCTInstance;

// A runtime host started on a script bundle, its bundle loaded: how the tests start a
// host, wait for it and run scripts in it. It is invalidated when the object goes.
class TestHost {
public:
    struct Bundle {
        // The bundle's text, written to a temporary file; or
        std::string source;
        // a bundle file of the tree (when set, `source` is not used).
        NSURLPtr url;
        // Modules of this host besides the registered ones.
        std::vector<RCTModuleClass> modules;
        ScriptValue launchOptions = ScriptValue::object();
    };
    explicit TestHost(Bundle bundle);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const std::shared_ptr<RCTHost>& host() const { return host_; }
    // Runs a script in the host's instance and waits for it; answers its value.
    ScriptValue evaluate(const std::string& source) const { return evaluate(host_, source); }

    // For hosts the engine made: runs the main loop until the host has an instance other
    // than `previous` (after a reload) that has loaded its bundle; answers whether it came.
    static bool waitForLoad(const std::shared_ptr<RCTHost>& host,
                            const std::shared_ptr<RCTInstance>& previous = {});
    // Runs a script in the host's current instance, failing the test on an error.
    static ScriptValue evaluate(const std::shared_ptr<RCTHost>& host, const std::string& source);

private:
    TempDirectory dir_{"cvx-host"};
    std::shared_ptr<RCTHost> host_;
};
