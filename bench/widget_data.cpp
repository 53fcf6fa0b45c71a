// What the widget data costs as it grows, each beside a peer measured in the same iterations
// ("ratio" is ours over the peer):
//
// readBesideABigList: reading one small value of group defaults that also hold a
// 100,000-number list, beside reading it from defaults that hold it alone. Near 1 when a
// read of an unchanged file does not pay for parsing the whole file again.
//
// saveOneAnswersCookies: storing the 300 cookies of one answer in the group's cookie file,
// beside one plain atomic write (temporary file, fsync, rename) of the file those cookies
// make. Near 1 when one answer's cookies cost one write, not one each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/BesideCounters.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PlatformSettings.h"
#include "services/Widgets/AppsSharedDataManager.h"

namespace {

namespace fs = std::filesystem;

struct WidgetDataBenchWorld {
    fs::path folder = fs::temp_directory_path() / ("cvx-bench-widgets-" + std::to_string(getpid()));

    WidgetDataBenchWorld() {
        fs::create_directories(folder);
        PlatformSettings::update(
            [&](PlatformSettings& settings) { settings.containerRoot = folder.string(); });
        NSLogSetSink([](const std::string&) {});
    }
    ~WidgetDataBenchWorld() { fs::remove_all(folder); }
};

void readBesideABigList(benchmark::State& state) {
    static WidgetDataBenchWorld world;
    auto big = NSUserDefaults::initWithSuiteName("group.bench.big");
    auto small = NSUserDefaults::initWithSuiteName("group.bench.small");
    PlistArray numbers;
    for (int i = 0; i < 100000; ++i) numbers.push_back(PlistValue(i));
    big->setObject(PlistValue(std::move(numbers)), "numbers");
    for (auto& defaults : {big, small}) defaults->setObject(PlistValue("dark"), "theme");

    double bigTotal = 0, smallTotal = 0;
    for (auto _ : state) {
        bigTotal += benchSecondsFor([&] { benchmark::DoNotOptimize(big->objectForKey("theme")); });
        smallTotal += benchSecondsFor([&] { benchmark::DoNotOptimize(small->objectForKey("theme")); });
    }
    setBesideCounters(state, bigTotal, smallTotal, "alone", "us");
}
BENCHMARK(readBesideABigList)->Unit(benchmark::kMicrosecond);

// One answer's cookies, over two hosts so that none is evicted by the per-domain limit.
std::vector<NSHTTPCookiePtr> oneAnswersCookies(int count) {
    std::vector<NSHTTPCookiePtr> cookies;
    for (int i = 0; i < count; ++i) {
        auto url = NSURL::URLWithString("https://app" + std::to_string(i % 2) + ".maker.test/");
        cookies.push_back(NSHTTPCookie::cookieWithSetCookieString("c" + std::to_string(i) + "=v", url));
    }
    return cookies;
}

void saveOneAnswersCookies(benchmark::State& state) {
    static WidgetDataBenchWorld world;
    AppsSharedDataManager manager("group.bench.cookies");
    auto cookies = oneAnswersCookies(static_cast<int>(state.range(0)));
    manager.saveSharedCookies(cookies);
    auto container = world.folder / "Shared" / "AppGroup" / "group.bench.cookies";
    std::vector<uint8_t> file;
    if (!fileio::readFile((container / "Library/Cookies/Cookies.json").string(), file, nullptr)) {
        state.SkipWithError("the cookies were not stored where expected");
        return;
    }
    std::string plainPath = (world.folder / "plain.json").string();
    double oursTotal = 0, plainTotal = 0;
    for (auto _ : state) {
        oursTotal += benchSecondsFor([&] { manager.saveSharedCookies(cookies); });
        plainTotal += benchSecondsFor(
            [&] { fileio::writeFileAtomically(plainPath, file.data(), file.size(), nullptr, 0600); });
    }
    setBesideCounters(state, oursTotal, plainTotal, "plain_write");
}
BENCHMARK(saveOneAnswersCookies)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
