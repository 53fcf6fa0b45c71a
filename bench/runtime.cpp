// The cost of crossing between scripts and native code: a promise round trip from a script
// to a native method and back (beside a bare script function call), and an event from
// native code to a script listener.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTEventEmitter.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTNotifications.h"

namespace {

// Counts batches over the whole process and is never reset. It is atomic because done() raises it
// on a module's queue while the main thread reads it.
std::atomic<long> finished{0};

// Echo on the script thread or on a queue of its own; `done` tells the benchmark a batch
// has finished.
template <bool onScriptThread>
class RCTBenchEcho : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& e) override {
        e.method("echo", &RCTBenchEcho::echo);
        e.method("done", &RCTBenchEcho::done);
    }
    // The only difference between the two variants: calls either stay on the script thread or hop
    // to the module's queue and back.
    dispatch_queue_t methodQueue() override {
        return onScriptThread ? RCTJSThread() : RCTBridgeModule::methodQueue();
    }
    // Resolves at once with the value it got, so the measured time is the crossing and not any
    // work.
    void echo(const ScriptValue& value, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
        resolve(value);
    }
    void done() { ++finished; }
};

class RCTBenchEmitter : public RCTEventEmitter {
public:
    std::vector<std::string> supportedEvents() override { return {"ping"}; }
    dispatch_queue_t methodQueue() override { return RCTJSThread(); }
};

// roundTrips awaits each echo before the next call, so n calls are n round trips in sequence, and
// done() follows the last. The listener calls done() when the count reaches `expected`: with 1000
// expected, at the 1000th ping.
const char* const kBundle = R"JS(
    const local = NativeModules.LocalEcho;
    const queued = NativeModules.QueuedEcho;
    globalThis.roundTrips = async (module, n) => {
      for (let i = 0; i < n; i++) await module.echo(i);
      module.done();
    };
    globalThis.bare = (x) => x + 1;
    globalThis.bareCalls = (n) => { let s = 0; for (let i = 0; i < n; i++) s = bare(s); return s; };
    globalThis.received = 0;
    globalThis.expected = 0;
    new NativeEventEmitter(NativeModules.BenchEmitter).addListener('ping', (body) => {
      if (++received === expected) local.done();
    });
)JS";

class Runtime {
public:
    static Runtime& shared() {
        // Never deleted, so the host is not torn down during exit. All benchmarks share this one.
        static auto* runtime = new Runtime;
        return *runtime;
    }
    std::shared_ptr<RCTHost> host;
    std::shared_ptr<RCTInstance> instance;
    std::shared_ptr<RCTBenchEmitter> emitter;

    // Runs the script and waits until it has called done() once more.
    void runBatch(const std::string& script) {
        // Read before the script starts, or a quick done() could be counted already and the wait
        // would miss it. With 5 batches finished, the target is 6.
        long target = finished.load() + 1;
        instance->evaluateScript(script, {});
        // Keeps the main run loop turning while it waits, instead of blocking the thread.
        NSRunLoop::mainRunLoop().runUntil([&] { return finished.load() >= target; }, 600);
    }

private:
    Runtime() {
        RCTSetLogFunction(
            [](RCTLogLevel level, RCTLogSource, const std::string&, int, const std::string& message) {
                if (level >= RCTLogLevel::Error)
                    std::fprintf(stderr, "%s\n", message.c_str());
            });
        auto path = std::filesystem::temp_directory_path() / "cvx-bench-runtime.js";
        // The stream is a temporary, closed at the end of this statement, so the bundle is
        // complete before the host reads it.
        std::ofstream(path) << kBundle;
        auto url = NSURL::fileURLWithPath(path.string());
        host = RCTHost::create([url] { return url; });
        // The modules are added before the start because the bundle looks them up by these names
        // as it loads.
        host->addModuleClass(RCTModuleClassOf<RCTBenchEcho<true>>("LocalEcho"));
        host->addModuleClass(RCTModuleClassOf<RCTBenchEcho<false>>("QueuedEcho"));
        // The script and moduleForName below use the name without the RCT prefix.
        host->addModuleClass(RCTModuleClassOf<RCTBenchEmitter>("RCTBenchEmitter"));
        bool loaded = false;
        // Registered before the start so that the notification cannot be missed. The block refers
        // to a local variable, so the observer has to be removed before the constructor returns.
        NSNotificationCenter::defaultCenter().addObserver(this, RCTInstanceDidLoadBundleNotification, nullptr,
                                                          [&](const NSNotification&) { loaded = true; });
        host->start();
        NSRunLoop::mainRunLoop().runUntil([&] { return loaded; }, 60);
        NSNotificationCenter::defaultCenter().removeObserver(this);
        instance = host->instance();
        emitter = std::dynamic_pointer_cast<RCTBenchEmitter>(host->moduleForName("BenchEmitter"));
        // The bundle's addListener has to reach the native side before events are sent; the null
        // check comes first, as the cast may yield nothing.
        NSRunLoop::mainRunLoop().runUntil([&] { return emitter && emitter->listenerCount() == 1; }, 60);
    }
};

constexpr int kBatch = 1000;

// An inverted rate is seconds per call: 10,000 calls in 0.05 s are 200,000 a second, printed as 5
// us.
void perCall(benchmark::State& state, int64_t calls) {
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PromiseRoundTrip_ScriptThreadModule(benchmark::State& state) {
    auto& runtime = Runtime::shared();
    for (auto _ : state) runtime.runBatch("roundTrips(local, " + std::to_string(kBatch) + ")");
    perCall(state, state.iterations() * kBatch);
}
// Real time is needed because the work runs on other threads while this one waits; its CPU time
// would leave that work out.
BENCHMARK(BM_PromiseRoundTrip_ScriptThreadModule)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PromiseRoundTrip_OwnQueueModule(benchmark::State& state) {
    auto& runtime = Runtime::shared();
    for (auto _ : state) runtime.runBatch("roundTrips(queued, " + std::to_string(kBatch) + ")");
    perCall(state, state.iterations() * kBatch);
}
BENCHMARK(BM_PromiseRoundTrip_OwnQueueModule)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareScriptFunctionCall(benchmark::State& state) {
    auto& runtime = Runtime::shared();
    constexpr int calls = 100000;
    for (auto _ : state) {
        // Returns only when the script has finished, so no done() is needed. The one evaluation is
        // spread over 100,000 calls and hardly shows in the time of each.
        auto result = runtime.instance->evaluateScriptSync("bareCalls(" + std::to_string(calls) + ")");
        benchmark::DoNotOptimize(result);
    }
    perCall(state, state.iterations() * calls);
}
BENCHMARK(BM_BareScriptFunctionCall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EventToScriptListener(benchmark::State& state) {
    auto& runtime = Runtime::shared();
    const ScriptValue body = {{"index", 1}, {"name", "ping"}, {"ok", true}};
    for (auto _ : state) {
        // Synchronous, so the count is back at 0 before the first ping. Left at 1000 from the last
        // batch, it would pass `expected` without equalling it, and done() would not be called.
        runtime.instance->evaluateScriptSync("received = 0; expected = " + std::to_string(kBatch));
        long target = finished.load() + 1;
        for (int i = 0; i < kBatch; ++i) runtime.emitter->sendEventWithName("ping", body);
        // Sending does not wait for the script, so the iteration ends only when the listener has
        // counted the whole batch.
        NSRunLoop::mainRunLoop().runUntil([&] { return finished.load() >= target; }, 600);
    }
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBatch),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventToScriptListener)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
