// The app as the navigation benchmarks drive it: a package whose bundle issues navigation
// commands from script functions, a native module the scripts tell when a command's
// promise settled, and the app launched once with its first root set.
//
// The app runs on the real clock with push, pop and set-stack-root animations turned off,
// so what is measured is the engine's work, not the length of an animation.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "app/AppDelegate.h"
#include "navigation/startup/Corvex.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/uikit/UIApplication.h"

namespace navigation_bench {

// What every benchmark bundle starts with: the screen component, `component(id)` for a
// screen's layout, `report(key)` for the handlers that tell the sink, and the first root
// (a stack of one screen) set at launch. A program appends the functions it calls.
inline const char* const kBundlePrelude = R"JS('use strict';
const nav = NativeModules.CVXTurboModule;
const sink = NativeModules.BenchSink;
const emitter = new NativeEventEmitter(NativeModules.CVXTurboEventEmitter);
AppRegistry.registerComponent('Screen', () => (props) => ({
  type: 'view', props: { style: { padding: 8 } },
  children: [{ type: 'text', props: { text: 'Screen ' + props.componentId } }],
}));
function component(id) { return { type: 'Component', id: id, data: { name: 'Screen', options: {} }, children: [] }; }
let next = 1;
function report(id) { return [function () { sink.done(id); }, function (e) { sink.failed(id + ': ' + e.message); }]; }
emitter.addListener('CVX.AppLaunched', function () {
  nav.setDefaultOptions({ animations: { push: { enabled: false }, pop: { enabled: false },
                                        setStackRoot: { enabled: false } } });
  nav.setRoot('setRoot', { root: { type: 'Stack', id: 'Stack', children: [component('S0')] } })
    .then(...report('root'));
});
)JS";

// Which commands have completed (by the key the script reported) and the first failure.
struct Completions {
    std::mutex mutex;
    std::set<std::string> done;
    std::string failure;
    // Stops the main run loop when the first root is set (the start-up child).
    bool stopOnRoot = false;

    bool isDone(const std::string& key) {
        std::lock_guard lock(mutex);
        return done.count(key) > 0 || !failure.empty();
    }
    std::string firstFailure() {
        std::lock_guard lock(mutex);
        return failure;
    }
};

inline Completions& completions() {
    static Completions shared;
    return shared;
}

class BenchSink : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override {
        exporter.method("done", &BenchSink::done);
        exporter.method("failed", &BenchSink::failed);
    }
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void done(std::string key) {
        auto& state = completions();
        {
            std::lock_guard lock(state.mutex);
            state.done.insert(key);
        }
        if (state.stopOnRoot && key == "root")
            NSRunLoop::mainRunLoop().stop();
    }
    void failed(std::string message) {
        auto& state = completions();
        std::lock_guard lock(state.mutex);
        if (state.failure.empty())
            state.failure = message;
    }
};

// The app package in a fresh temporary folder: an Info.plist naming the entry point, and
// the bundle.
inline std::string writePackage(const std::string& bundle) {
    auto dir = std::filesystem::temp_directory_path() / ("cvx-bench-navigation-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "assets" / "bundles");
    std::ofstream(dir / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.corvex.bench</string>"
           "<key>JsEntryPoint</key><string>index</string></dict></plist>\n";
    std::ofstream(dir / "assets" / "bundles" / "index.js") << bundle;
    return dir.string();
}

inline void launch(const std::string& package) {
    RCTRegisterModule<BenchSink>("BenchSink");
    PlatformSettings::update([&](PlatformSettings& settings) { settings.mainBundlePath = package; });
    auto application = UIApplication::sharedApplication();
    application->setDelegate(std::make_shared<AppDelegate>());
    application->launchWithOptions();
}

// The app launched with the bundle, once per program, with its first root set.
class RunningApp {
public:
    explicit RunningApp(const std::string& bundle) : package_(writePackage(bundle)) {
        launch(package_);
        ok_ = NSRunLoop::mainRunLoop().runUntil([] { return completions().isDone("root"); }, 60) &&
              completions().firstFailure().empty();
    }
    ~RunningApp() { std::filesystem::remove_all(package_); }

    bool ok() const { return ok_; }

    // Runs a script call and waits for the promise it reports under `key`; answers the
    // seconds from the call to the report.
    double issue(const std::string& source, const std::string& key) {
        auto instance = Corvex::getHost()->instance();
        auto start = std::chrono::steady_clock::now();
        instance->evaluateScript(source, "bench.js");
        NSRunLoop::mainRunLoop().runUntil([&] { return completions().isDone(key); }, 600);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto& state = completions();
        std::lock_guard lock(state.mutex);
        state.done.erase(key);
        return seconds;
    }

private:
    std::string package_;
    bool ok_ = false;
};

// Marks the benchmark skipped, with the first failure, when the app did not start.
inline bool skippedUnlessStarted(benchmark::State& state, const RunningApp& running) {
    if (running.ok())
        return false;
    state.SkipWithError(("the app did not start: " + completions().firstFailure()).c_str());
    return true;
}

}  // namespace navigation_bench
