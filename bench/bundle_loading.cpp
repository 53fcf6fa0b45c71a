// Loading the module bundles at launch: choosing a copy for each of ten modules and
// evaluating it in the running instance (all packaged; all newer signed downloads, whose
// signatures are checked), beside evaluating the same ten files directly in a bare
// script context (the baseline: reading and evaluating only). The signed downloads are
// also timed beside the packaged copies in the same iterations, with their ratio.

#include <JavaScriptCore/JavaScript.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/MultiBundleLoader/MultiBundleLoader.h"
#include "bench/BesideCounters.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTNotifications.h"
#include "tests/app/support/BundleSigning.h"

namespace {

// Bounds the constructor's loop alone; the baseline walks packagedPaths instead, so both sides
// follow this number.
constexpr int kModules = 10;
namespace fs = std::filesystem;

// A module bundle of some 40 kB: functions and a table, as a feature module defines.
std::string moduleSource(int module) {
    // The table stays local to the function until the last generated line publishes it as a
    // global. Evaluating the same source again replaces that global, so repeated loads do not pile
    // up tables.
    std::string source = "(function () {\n  const table = {};\n";
    for (int i = 0; i < 400; ++i) {
        // For module 3 and i = 7 this gives table['entry7'] = function (x) { return x * 7 +
        // '3'.length; }, so the ten sources differ in text but not in shape.
        source += "  table['entry" + std::to_string(i) + "'] = function (x) { return x * " +
                  std::to_string(i) + " + '" + std::to_string(module) + "'.length; };\n";
    }
    source += "  globalThis.module" + std::to_string(module) + " = table;\n})();\n";
    return source;
}

// One app package with ten packaged modules, a sandbox whose downloads folder holds ten
// newer signed copies (used or not), and a running host.
class BundleBench {
public:
    static BundleBench& shared() {
        // Built on first use and never deleted, so the host and its instance outlive every
        // benchmark. Each benchmark calls this ahead of its loop, which keeps the setup out of the
        // timings.
        static auto* bench = new BundleBench;
        return *bench;
    }

    void load(bool withDownloads) {
        fs::path downloads = MultiBundleLoader::downloadedBundlesDirPath();
        fs::path parked = root / "parked";
        // Expects the folder at exactly one of the two paths and moves it only when its place
        // disagrees with the flag. After load(true), another load(true) renames nothing, while
        // load(false) moves it to parked; files and signatures stay as written.
        if (withDownloads != fs::exists(downloads))
            fs::rename(withDownloads ? parked : downloads, withDownloads ? downloads : parked);
        auto loader = MultiBundleLoader::sharedInstance();
        // The loader is shared between iterations, so each load issues the reload command before
        // setting up again.
        loader->didReceiveReloadCommand();
        loader->setupWithInstance(instance);
        // Blocking here makes the timed span cover the evaluation of the modules and not merely
        // its scheduling.
        instance->evaluateScriptSync("0");  // the script thread has run what was scheduled
    }

    std::vector<std::string> packagedPaths;
    // Taken from the host once the first bundle has been waited for; every load evaluates into
    // this same instance.
    std::shared_ptr<RCTInstance> instance;

private:
    BundleBench() {
        NSLogSetSink([](const std::string&) {});
        // Ordinary log output is dropped, but errors still reach stderr, away from the benchmark's
        // results.
        RCTSetLogFunction(
            [](RCTLogLevel level, RCTLogSource, const std::string&, int, const std::string& message) {
                if (level >= RCTLogLevel::Error)
                    std::fprintf(stderr, "%s\n", message.c_str());
            });
        // The process id keeps simultaneous runs apart; the removal that follows clears leftovers
        // if an id is reused.
        root = fs::temp_directory_path() / ("cvx-bench-bundles-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "app/assets/bundles");
        BundleSigningKey key;
        // The plist carries the public half of the same key object that signs the downloads below,
        // so the two must stay paired. The temporary stream closes at the end of the statement,
        // leaving a complete file.
        std::ofstream(root / "app/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.example.bench</string>"
               "<key>BundleSigningPublicKey</key><string>"
            << key.publicKeyBase64() << "</string></dict></plist>\n";
        std::ofstream(root / "index.js") << "globalThis.ready = true;\n";
        // Set before the downloads folder is asked for and before the host starts, so both work
        // under this run's root.
        PlatformSettings::update([&](PlatformSettings& settings) {
            settings.mainBundlePath = (root / "app").string();
            settings.containerRoot = (root / "containers").string();
        });
        fs::path downloads = MultiBundleLoader::downloadedBundlesDirPath();
        fs::create_directories(downloads);
        for (int i = 0; i < kModules; ++i) {
            std::string source = moduleSource(i);
            auto packaged =
                root / "app/assets/bundles" / ("module" + std::to_string(i) + "@1.0.0@index.bundle");
            std::ofstream(packaged) << source;
            packagedPaths.push_back(packaged.string());
            auto downloaded = downloads / ("module" + std::to_string(i) + "@1.1.0@index.bundle");
            std::ofstream(downloaded) << source;
            // Signing comes after the stream has closed, so the whole file is on disk by then.
            key.sign(downloaded.string());
        }
        auto url = NSURL::fileURLWithPath((root / "index.js").string());
        // The URL is captured by value because the host keeps the block beyond this constructor.
        host = RCTHost::create([url] { return url; });
        bool loaded = false;
        // Registered before the start so that the notification cannot be missed.
        NSNotificationCenter::defaultCenter().addObserver(this, RCTInstanceDidLoadBundleNotification, nullptr,
                                                          [&](const NSNotification&) { loaded = true; });
        host->start();
        NSRunLoop::mainRunLoop().runUntil([&] { return loaded; }, 60);
        // The observer refers to the local flag, so it has to go before the constructor returns.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        instance = host->instance();
    }

    fs::path root;
    std::shared_ptr<RCTHost> host;
};

void BM_LoadModuleBundles_Packaged(benchmark::State& state) {
    auto& bench = BundleBench::shared();
    for (auto _ : state) bench.load(false);
}
// Real time is used because the script thread does part of the work, which this thread's CPU time
// would leave out.
BENCHMARK(BM_LoadModuleBundles_Packaged)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadModuleBundles_SignedDownloads(benchmark::State& state) {
    auto& bench = BundleBench::shared();
    for (auto _ : state) bench.load(true);
}
BENCHMARK(BM_LoadModuleBundles_SignedDownloads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SignedDownloadsBesidePackaged(benchmark::State& state) {
    auto& bench = BundleBench::shared();
    double signedTotal = 0, packagedTotal = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bench.load(true);
        // One reading ends the signed span and begins the packaged one. From the second iteration
        // on, each span includes one folder rename, so that cost falls on both sides.
        auto middle = std::chrono::steady_clock::now();
        bench.load(false);
        auto end = std::chrono::steady_clock::now();
        const double signedSeconds = std::chrono::duration<double>(middle - start).count();
        signedTotal += signedSeconds;
        packagedTotal += std::chrono::duration<double>(end - middle).count();
        // Only the signed load counts as iteration time; the packaged load shows up solely in the
        // counters.
        state.SetIterationTime(signedSeconds);
    }
    setBesideCounters(state, signedTotal, packagedTotal, "packaged");
}
BENCHMARK(BM_SignedDownloadsBesidePackaged)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

// Baseline: the same ten files read and evaluated in a bare context on this thread.
void BM_EvaluateTenFilesInABareContext(benchmark::State& state) {
    auto& bench = BundleBench::shared();
    // One context serves all iterations, so its creation is not timed and later passes overwrite
    // the same globals.
    JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    for (auto _ : state) {
        for (const auto& path : bench.packagedPaths) {
            std::vector<uint8_t> bytes;
            fileio::readFile(path, bytes, nullptr);
            // The copy supplies the terminating null that the C string call needs.
            std::string text(bytes.begin(), bytes.end());
            JSStringRef script = JSStringCreateWithUTF8CString(text.c_str());
            JSStringRef url = JSStringCreateWithUTF8CString(path.c_str());
            JSValueRef exception = nullptr;
            JSEvaluateScript(context, script, nullptr, url, 1, &exception);
            // Each created string is owned here and released once evaluated, otherwise every pass
            // would leak two per file.
            JSStringRelease(url);
            JSStringRelease(script);
            benchmark::DoNotOptimize(exception);
        }
    }
    JSGlobalContextRelease(context);
}
BENCHMARK(BM_EvaluateTenFilesInABareContext)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
