/*
 * Builds and takes down the script host that the runtime tests share. Setting up opens a temporary
 * folder, captures the log and subscribes to the loading notifications; a test then makes a host,
 * starts it and reads the counters and captured lines. Waiting means running the main run loop
 * until a condition holds. makeHost must come before starting, reloading or evaluating, as these
 * use the stored host.
 */
#include "RuntimeFixture.h"

#include <fstream>
#include <iostream>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTNotifications.h"
#include "support/runtime/TestHost.h"

void RuntimeFixture::SetUp() {
    dir = std::make_unique<TempDirectory>("cvx-runtime");
    // The function captures the fixture, so TearDown must replace it before the fixture is gone.
    // The lock allows lines to arrive from other threads.
    RCTSetLogFunction([this](RCTLogLevel level, RCTLogSource source, const std::string& file, int line,
                             const std::string& message) {
        std::lock_guard lock(mutex_);
        logs_.push_back({level, source, file, line, message});
    });
    auto& center = NSNotificationCenter::defaultCenter();
    // The fixture's address identifies all four subscriptions, so a single removeObserver call
    // ends them.
    center.addObserver(this, RCTJavaScriptWillStartLoadingNotification, nullptr,
                       [this](const NSNotification& n) {
                           ++willStartLoading;
                           willStartSenders.push_back(n.object);
                       });
    center.addObserver(this, RCTInstanceDidLoadBundleNotification, nullptr, [this](const NSNotification& n) {
        ++bundleLoaded;
        loadedSenders.push_back(n.object);
    });
    center.addObserver(this, RCTJavaScriptDidFailToLoadNotification, nullptr,
                       [this](const NSNotification& n) { loadFailures.emplace_back(n.object, n.userInfo); });
    center.addObserver(this, RCTJavaScriptDidReportUncaughtErrorNotification, nullptr,
                       [this](const NSNotification& n) { uncaughtErrors.push_back(n.userInfo); });
}

void RuntimeFixture::TearDown() {
    if (HasFailure()) {
        for (auto& line : logs())
            std::cerr << RCTFormatLog(line.level, line.source, line.file, line.line, line.message) << "\n";
    }
    if (host)
        host->invalidate();
    host.reset();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // Runs what the shutdown left on the main queue while the log is still captured and the folder
    // still exists.
    NSRunLoop::mainRunLoop().runPending();
    // These lists share ownership of the notification senders, so clearing them lets those objects
    // go.
    willStartSenders.clear();
    loadedSenders.clear();
    loadFailures.clear();
    uncaughtErrors.clear();
    RCTSetLogFunction({});
    dir.reset();
}

NSURLPtr RuntimeFixture::writeBundle(const std::string& name, const std::string& source) {
    // The temporary stream closes at the end of this statement, so the file is completely written
    // before its URL is handed out.
    std::ofstream(dir->join(name)) << source;
    return NSURL::fileURLWithPath(dir->join(name));
}

std::shared_ptr<RCTHost> RuntimeFixture::makeHost(const std::string& mainSource,
                                                  std::vector<RCTModuleClass> modules) {
    auto url = writeBundle("index.js", mainSource);
    host = RCTHost::create([url] { return url; });
    for (auto& module : modules) host->addModuleClass(module);
    return host;
}

bool RuntimeFixture::startAndWaitForLoad() {
    // The count is taken before starting, so a notification sent during start is not missed, and a
    // reload waits for one more than the loads already seen.
    int before = bundleLoaded;
    host->start();
    return waitFor([&] { return bundleLoaded > before; });
}

bool RuntimeFixture::reloadAndWaitForLoad() {
    int before = bundleLoaded;
    host->reload();
    return waitFor([&] { return bundleLoaded > before; });
}

bool RuntimeFixture::waitFor(const std::function<bool()>& condition) {
    return NSRunLoop::mainRunLoop().runUntil(condition, 20);
}

bool RuntimeFixture::hasLog(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& line : logs_) {
        if (line.message.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

bool RuntimeFixture::waitForLog(const std::string& fragment) {
    // hasLog takes the lock anew for each check, so other threads can add lines in between.
    return waitFor([&] { return hasLog(fragment); });
}

std::vector<RuntimeFixture::LogLine> RuntimeFixture::logs() const {
    // Answers a copy, which the caller can walk through without holding the lock.
    std::lock_guard lock(mutex_);
    return logs_;
}

ScriptValue RuntimeFixture::eval(const std::string& source) {
    return TestHost::evaluate(host, source);
}
