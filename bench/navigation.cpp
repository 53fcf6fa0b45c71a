// Navigation commands as the scripts issue them, from the call in the script to the
// resolved promise: a push and a pop on a short stack and on a stack of 100 screens (the
// cost should not grow with the depth), beside the same call to a module that resolves at
// once on the main queue, which is what a command costs before it does anything. And
// start-up: from process start to the first set root completed, beside a process that only
// creates a JavaScript context and evaluates the same bundle, run in pairs.
//
// A push on a stack of 100, 1,000 and 3,000 screens beside the main-queue round trip timed
// on the same app and stack just before (the pop after each push is not timed), their
// medians and ratio, with the process's peak resident memory over that benchmark: the
// three sizes show what each added screen costs in memory, and whether that grows.
//
// What is measured is the engine's work (building the screen, rendering its script
// component, the stack change, the events and the promise); see NavigationBenchApp.h.
#include <JavaScriptCore/JavaScript.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/NavigationBenchApp.h"

extern char** environ;

namespace {

using namespace navigation_bench;

const std::string kBundle = std::string(kBundlePrelude) + R"JS(
globalThis.push = function (target, id) { nav.push('push' + next++, target, component(id)).then(...report(id)); };
globalThis.pop = function (id) { nav.pop('pop' + next++, id, {}).then(...report(id)); };
globalThis.echo = function (id) { NativeModules.BenchEcho.echo('echo' + next++, id, {}).then(...report(id)); };
globalThis.setDepth = function (target, count, key) {
  const children = [];
  for (let i = 0; i < count; i++) children.push(component('D' + i));
  nav.setStackRoot('setStackRoot' + next++, target, children).then(...report(key));
};
)JS";

// Answers at once on the main queue, where the navigation commands run too.
class BenchEcho : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override { exporter.method("echo", &BenchEcho::echo); }
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void echo(std::string commandId, std::string componentId, ScriptValue options,
              RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
        resolve(ScriptValue(componentId));
    }
};

RunningApp& app() {
    static RunningApp* running = [] {
        RCTRegisterModule<BenchEcho>("BenchEcho");
        return new RunningApp(kBundle);
    }();
    return *running;
}

// state.range(0): screens in the stack below the pushed one.
void BM_PushPop(benchmark::State& state) {
    auto& running = app();
    if (skippedUnlessStarted(state, running))
        return;
    const long depth = state.range(0);
    // A stack of `depth` screens, D0 .. D(depth-1).
    running.issue("setDepth('Stack', " + std::to_string(depth) + ", 'depth')", "depth");
    const std::string top = "D" + std::to_string(depth - 1);
    double pushes = 0, pops = 0;
    long n = 0;
    for (auto _ : state) {
        std::string id = "P" + std::to_string(n++);
        double push = running.issue("push('" + top + "', '" + id + "')", id);
        double pop = running.issue("pop('" + id + "')", id);
        pushes += push;
        pops += pop;
        state.SetIterationTime(push + pop);
    }
    if (auto failure = completions().firstFailure(); !failure.empty())
        state.SkipWithError(failure.c_str());
    state.counters["push_ms"] = benchmark::Counter(pushes * 1000 / std::max(1L, n));
    state.counters["pop_ms"] = benchmark::Counter(pops * 1000 / std::max(1L, n));
}
BENCHMARK(BM_PushPop)->Arg(1)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The baseline of a command: the same script call, promise and report, to a module that
// resolves at once on the main queue.
void BM_MainQueueRoundTrip(benchmark::State& state) {
    auto& running = app();
    if (skippedUnlessStarted(state, running))
        return;
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        std::string id = "E" + std::to_string(n++);
        double seconds = running.issue("echo('" + id + "')", id);
        total += seconds;
        state.SetIterationTime(seconds);
    }
    if (auto failure = completions().firstFailure(); !failure.empty())
        state.SkipWithError(failure.c_str());
    state.counters["round_trip_ms"] = benchmark::Counter(total * 1000 / std::max(1L, n));
}
BENCHMARK(BM_MainQueueRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// The process's resident memory in kB: "VmRSS" now, or "VmHWM" (its peak).
long residentKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return 0;
}

// Makes the peak start again from what is resident now.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// state.range(0): screens in the stack below the pushed one.
void BM_PushBesideMainQueueRoundTrip(benchmark::State& state) {
    auto& running = app();
    if (skippedUnlessStarted(state, running))
        return;
    const long depth = state.range(0);
    running.issue("setDepth('Stack', 1, 'depth')", "depth");
    resetPeakResident();
    running.issue("setDepth('Stack', " + std::to_string(depth) + ", 'depth')", "depth");
    const std::string top = "D" + std::to_string(depth - 1);
    // The baseline on the same app and stack, before the pushes: a round trip timed right
    // after a pop waits for what the pop left on the queues.
    std::vector<double> roundTrips;
    for (int i = 0; i < 300; ++i) {
        const std::string id = "E" + std::to_string(depth) + "-" + std::to_string(i);
        roundTrips.push_back(running.issue("echo('" + id + "')", id));
    }
    std::vector<double> pushes;
    long n = 0;
    for (auto _ : state) {
        std::string id = "P" + std::to_string(n++);
        double push = running.issue("push('" + top + "', '" + id + "')", id);
        running.issue("pop('" + id + "')", id);
        pushes.push_back(push);
        state.SetIterationTime(push);
    }
    if (auto failure = completions().firstFailure(); !failure.empty())
        state.SkipWithError(failure.c_str());
    const long peak = residentKilobytes("VmHWM");
    const double push = median(pushes), roundTrip = median(roundTrips);
    state.counters["push_median_ms"] = benchmark::Counter(push * 1000);
    state.counters["round_trip_median_ms"] = benchmark::Counter(roundTrip * 1000);
    state.counters["ratio"] = benchmark::Counter(roundTrip > 0 ? push / roundTrip : 0);
    state.counters["peak_rss_mb"] = benchmark::Counter(static_cast<double>(peak) / 1024);
    running.issue("setDepth('Stack', 1, 'depth')", "depth");
}
BENCHMARK(BM_PushBesideMainQueueRoundTrip)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// Runs this program again in a child mode with the package folder and answers its wall
// time in seconds.
double runChild(const char* mode, const std::string& package, bool& ok) {
    char self[4096] = {};
    ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        ok = false;
        return 0;
    }
    char* argv[] = {self, const_cast<char*>(mode), const_cast<char*>(package.c_str()), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) {
        ok = false;
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Start-up against the bare context, in pairs: both children are the same program started
// the same way on the same package written beforehand, one launch right after the other
// (their order alternating), so a change of the machine's load falls on both sides. Each
// side's median over the pairs, and their ratio, are the counters; the iteration time is
// the start-up's.
void BM_StartupVersusBareContext(benchmark::State& state) {
    const std::string package = writePackage(kBundle);
    std::vector<double> startups, bares;
    for (auto _ : state) {
        bool startupOk = false, bareOk = false;
        double startup = 0, bare = 0;
        if (startups.size() % 2 == 0) {
            startup = runChild("--child-startup", package, startupOk);
            bare = runChild("--child-bare", package, bareOk);
        } else {
            bare = runChild("--child-bare", package, bareOk);
            startup = runChild("--child-startup", package, startupOk);
        }
        if (!startupOk || !bareOk) {
            state.SkipWithError(!startupOk ? "the app did not reach its first set root"
                                           : "the bundle did not evaluate");
            break;
        }
        startups.push_back(startup);
        bares.push_back(bare);
        state.SetIterationTime(startup);
    }
    std::filesystem::remove_all(package);
    const double startupMedian = median(startups), bareMedian = median(bares);
    state.counters["startup_ms"] = benchmark::Counter(startupMedian * 1000);
    state.counters["bare_ms"] = benchmark::Counter(bareMedian * 1000);
    state.counters["ratio"] = benchmark::Counter(bareMedian > 0 ? startupMedian / bareMedian : 0);
}
BENCHMARK(BM_StartupVersusBareContext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

// The start-up child: launch, first set root, exit.
int childStartup(const std::string& package) {
    completions().stopOnRoot = true;
    launch(package);
    NSRunLoop::mainRunLoop().run();
    bool ok = completions().isDone("root") && completions().firstFailure().empty();
    std::fflush(stdout);
    // The app's threads are left to the exit.
    _exit(ok ? 0 : 1);
}

// The bare child: a context and the same bundle, read from the same package, with just
// enough of the runtime's globals stubbed for it to evaluate.
int childBare(const std::string& package) {
    std::ifstream file(std::filesystem::path(package) / "assets" / "bundles" / "index.js");
    const std::string bundle((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    const std::string source = std::string(R"JS(
globalThis.NativeModules = new Proxy({}, { get() { return new Proxy({}, { get() { return function () {
  return { then() {} }; }; } }); } });
globalThis.NativeEventEmitter = class { addListener() { return { remove() {} }; } };
globalThis.AppRegistry = { registerComponent(name, provider) { return name; } };
)JS") + bundle;
    JSStringRef script = JSStringCreateWithUTF8CString(source.c_str());
    JSValueRef exception = nullptr;
    JSEvaluateScript(context, script, nullptr, nullptr, 1, &exception);
    JSStringRelease(script);
    JSGlobalContextRelease(context);
    _exit(exception || bundle.empty() ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child-startup") == 0)
        return childStartup(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--child-bare") == 0)
        return childBare(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    // The app's threads are left to the exit.
    _exit(0);
}
