/*
 * Starts a host on a given bundle or on source text written to a temporary file, and drives the
 * main run loop until its instance has loaded.
 */
#include "support/runtime/TestHost.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"

TestHost::TestHost(Bundle bundle) {
    NSURLPtr url = bundle.url;
    if (!url) {
        std::ofstream(dir_.join("index.js")) << bundle.source;
        url = NSURL::fileURLWithPath(dir_.join("index.js"));
    }
    host_ = RCTHost::create([url] { return url; }, {}, bundle.launchOptions);
    // Modules are added before start().
    for (auto& module : bundle.modules) host_->addModuleClass(module);
    host_->start();
    EXPECT_TRUE(waitForLoad(host_)) << "the test bundle did not load";
}

TestHost::~TestHost() {
    host_->invalidate();
    NSRunLoop::mainRunLoop().runPending();
}

bool TestHost::waitForLoad(const std::shared_ptr<RCTHost>& host,
                           const std::shared_ptr<RCTInstance>& previous) {
    return NSRunLoop::mainRunLoop().runUntil([&] {
        // Fetched afresh on each check, since a reload replaces the instance; comparing with
        // `previous` keeps the old, already loaded one from ending the wait.
        auto instance = host->instance();
        return instance && instance != previous && instance->isLoaded();
    });
}

ScriptValue TestHost::evaluate(const std::shared_ptr<RCTHost>& host, const std::string& source) {
    auto instance = host->instance();
    if (!instance) {
        ADD_FAILURE() << "the host has no instance";
        return ScriptValue();
    }
    NSErrorPtr error;
    auto value = instance->evaluateScriptSync(source, "test.js", &error);
    // The message is evaluated only when the expectation fails, so `error` is not dereferenced
    // while null.
    EXPECT_FALSE(error) << error->localizedDescription();
    return value;
}
