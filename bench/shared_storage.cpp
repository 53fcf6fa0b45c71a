// The shared storage's set operation.
//
// BM_RuleEngineCostPerApp: one set under a rule that ties every app to every other
// ("*", "*", "*", "<=>") for 100, 300 and 1,000 configured apps, over a store in memory, so
// that only the walk through the rules is timed. Each app is written once, so the cost per
// app ("per_app_us_<n>": what the set costs beyond a set with one app, "fixed_us", over the
// further apps) should not grow with the number of apps; "spread" is the largest over the
// smallest, "raw_spread" the same for the whole set's time over the number of apps.
//
// BM_FannedOutSetBesidePlainWrite: one set that reaches two other apps (their values and
// the messages to them, in the app group's suite, as the script module does it) beside one
// plain write of one key to user defaults, in the same iterations; "ratio" is ours over the
// plain write.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "bench/BesideCounters.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PlatformSettings.h"
#include "services/SharedStorage/SharedStorageMessanger.h"
#include "services/SharedStorage/StorageManager.h"
#include "services/SharedStorage/WrappedUserDefaults.h"

namespace {

namespace fs = std::filesystem;

class EveryAppInstalled : public SchemeAppVerifier {
public:
    bool isAppInstalled(const std::string&) const override { return true; }
};

class StoreInMemory : public Storage {
public:
    void write(const std::string& computedKey, const std::optional<std::string>& val) override {
        if (val)
            values_[computedKey] = *val;
        else
            values_.erase(computedKey);
    }
    std::optional<std::string> read(const std::string& computedKey) override {
        auto found = values_.find(computedKey);
        return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

private:
    std::map<std::string, std::string> values_;
};

Configuration configurationOf(int apps, std::vector<ConfigRule> rules) {
    Configuration configuration{1, {}, std::move(rules), {}};
    for (int i = 0; i < apps; ++i) {
        std::string id = "app" + std::to_string(i);
        configuration.app_ids.push_back({id, "com.maker." + id, id});
    }
    return configuration;
}

template <class Work>
double secondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RuleEngineCostPerApp(benchmark::State& state) {
    // One app alone measures what a set costs whatever the number of apps (the rule lookup,
    // the key's own write); the cost per app is what each further app adds to it.
    const int sizes[] = {1, 100, 300, 1000};
    std::map<int, double> seconds;
    std::map<int, std::unique_ptr<StorageManager>> managers;
    for (int apps : sizes) {
        auto configuration = configurationOf(apps, {{"*", "*", "*", StorageRelationType::mutualMandatory}});
        auto provider = std::make_shared<SchemeInstalledAppsProvider>(configuration,
                                                                      std::make_shared<EveryAppInstalled>());
        managers[apps] = std::make_unique<StorageManager>(std::make_shared<StoreInMemory>(), "app0", provider,
                                                          configuration);
    }
    long round = 0;
    for (auto _ : state) {
        for (int apps : sizes) {
            // The first set after another size's warms the caches for this one; only the
            // second is timed, so that every size is measured warm alike.
            for (int warm = 0; warm < 2; ++warm) {
                std::string value = std::to_string(++round);
                double spent =
                    secondsFor([&] { benchmark::DoNotOptimize(managers[apps]->set("k", value, false)); });
                if (warm == 1)
                    seconds[apps] += spent;
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    const double fixed = seconds[1] / n * 1e6;
    state.counters["fixed_us"] = fixed;
    double least = 0, most = 0, rawLeast = 0, rawMost = 0;
    for (int apps : sizes) {
        if (apps == 1)
            continue;
        const double whole = seconds[apps] / n * 1e6;
        const double perApp = (whole - fixed) / (apps - 1);
        state.counters["per_app_us_" + std::to_string(apps)] = perApp;
        least = least == 0 ? perApp : std::min(least, perApp);
        most = std::max(most, perApp);
        rawLeast = rawLeast == 0 ? whole / apps : std::min(rawLeast, whole / apps);
        rawMost = std::max(rawMost, whole / apps);
    }
    state.counters["spread"] = most / least;
    // The whole set's time over the number of apps, fixed part included.
    state.counters["raw_spread"] = rawMost / rawLeast;
}
BENCHMARK(BM_RuleEngineCostPerApp)->Unit(benchmark::kMillisecond);

void BM_FannedOutSetBesidePlainWrite(benchmark::State& state) {
    fs::path root = fs::temp_directory_path() / ("cvx-bench-shared-storage-" + std::to_string(getpid()));
    PlatformSettings::update([&](PlatformSettings& settings) { settings.containerRoot = root.string(); });
    auto configuration = configurationOf(3, {{"color", "app0", "app1", StorageRelationType::mandatory},
                                             {"color", "app0", "app2", StorageRelationType::mandatory}});
    auto suite = NSUserDefaults::initWithSuiteName<WrappedUserDefaults>("group.com.maker.shared");
    auto plain = NSUserDefaults::initWithSuiteName("group.com.maker.plain");
    auto provider =
        std::make_shared<SchemeInstalledAppsProvider>(configuration, std::make_shared<EveryAppInstalled>());
    StorageManager manager(std::make_shared<UserDefaultsStorage>(suite), "app0", provider, configuration);
    UDSharedStorageMessanger messanger(suite, "app0");

    double oursTotal = 0, plainTotal = 0;
    long round = 0;
    for (auto _ : state) {
        std::string value = "color " + std::to_string(++round);
        double ours = secondsFor([&] {
            suite->performBatch([&] {
                for (const auto& visited : manager.set("color", value, false))
                    messanger.writeUpdate(visited, nullptr);
            });
        });
        double theirs = secondsFor([&] { plain->setObject(PlistValue(value), "color"); });
        oursTotal += ours;
        plainTotal += theirs;
        state.SetIterationTime(ours);
    }
    setBesideCounters(state, oursTotal, plainTotal, "plain_write", "us");
    fs::remove_all(root);
}
BENCHMARK(BM_FannedOutSetBesidePlainWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

// The shared storage logs each step on the standard output; the results go to the original
// standard output, the log lines nowhere.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int results = ::dup(1);
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::close(quiet);
    std::ofstream out("/dev/fd/" + std::to_string(results));
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
