#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTLog.h"
#include "support/TempDirectory.h"

// A host on bundles written into a temporary folder, with the runtime's log captured and
// the loading notifications counted.
class RuntimeFixture : public testing::Test {
protected:
    struct LogLine {
        RCTLogLevel level;
        RCTLogSource source;
        std::string file;
        int line;
        std::string message;
    };

    void SetUp() override;
    void TearDown() override;

    // Writes a bundle file; answers its file URL.
    NSURLPtr writeBundle(const std::string& name, const std::string& source);
    // A host whose main bundle is index.js with this source (not started).
    std::shared_ptr<RCTHost> makeHost(const std::string& mainSource,
                                      std::vector<RCTModuleClass> modules = {});
    // Starts (or reloads) the host and waits for its bundle-loaded notification.
    bool startAndWaitForLoad();
    bool reloadAndWaitForLoad();

    // Runs the main queue until the condition holds (work on other threads may post to it).
    bool waitFor(const std::function<bool()>& condition);
    // Waits for a script log line containing the text.
    bool waitForLog(const std::string& fragment);
    bool hasLog(const std::string& fragment) const;
    std::vector<LogLine> logs() const;
    // Evaluates in the current instance and answers the value (fails the test on an error).
    ScriptValue eval(const std::string& source);

    std::unique_ptr<TempDirectory> dir;
    std::shared_ptr<RCTHost> host;
    int willStartLoading = 0;
    int bundleLoaded = 0;
    std::vector<std::shared_ptr<NSObject>> willStartSenders;
    std::vector<std::shared_ptr<NSObject>> loadedSenders;
    // The did-fail-to-load notifications: sender and user info.
    std::vector<std::pair<std::shared_ptr<NSObject>, ScriptValue>> loadFailures;
    // The user info of every uncaught-error notification.
    std::vector<ScriptValue> uncaughtErrors;

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> logs_;
};
