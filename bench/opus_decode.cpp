// Decoding a minute of Ogg Opus to WAV, beside the command-line decoder of opus-tools
// (`opusdec`, scripts/setup installs it) on the same file, at the same rate and channels.
// "ratio" is our time over the peer's, measured in the same iterations; the peer's time
// includes starting its process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "bench/BesideCounters.h"
#include "modules/opusdecode/decodeOpus.h"
#include "tests/support/QuietProcess.h"

namespace {

namespace fs = std::filesystem;

// A minute of stereo sound (two drifting tones over noise), encoded once per run.
struct MinuteOfOpus {
    // The process id keeps two runs at the same time out of each other's files. The folder must be
    // declared before the path below, which is initialized from it.
    fs::path folder = fs::temp_directory_path() / ("cvx-bench-opus-" + std::to_string(getpid()));
    std::string opus = (folder / "minute.opus").string();
    // Stays false unless the encoder exits with 0; the benchmark checks it before it decodes.
    bool ok = false;

    MinuteOfOpus() {
        fs::create_directories(folder);
        std::string raw = (folder / "minute.raw").string();
        {
            // The inner block closes the stream, so all samples are on disk before the encoder
            // opens the file. That is 60 * 48000 frames of two 2-byte samples, 11,520,000 bytes.
            std::ofstream out(raw, std::ios::binary);
            // A fixed seed gives the same noise, and so the same input, on each run.
            std::mt19937 noise(7);
            std::uniform_int_distribution<int> hiss(-600, 600);
            for (int i = 0; i < 60 * 48000; ++i) {
                double t = i / 48000.0;
                // One pass per channel, so the samples are interleaved left, right. The peak is
                // 6000 + 600 = 6600, well inside 16 bits.
                for (double pitch : {220.0 + 40 * std::sin(t), 330.0 + 25 * std::cos(0.7 * t)}) {
                    auto sample =
                        static_cast<int16_t>(6000 * std::sin(2 * std::numbers::pi * pitch * t) + hiss(noise));
                    out.write(reinterpret_cast<const char*>(&sample), 2);
                }
            }
        }
        // Raw samples carry no header, so rate and channel count must be given and must match the
        // loop above.
        ok = runQuietly(
                 {"opusenc", "--quiet", "--raw", "--raw-rate", "48000", "--raw-chan", "2", raw, opus}) == 0;
    }
    ~MinuteOfOpus() { fs::remove_all(folder); }
};

// Uses the steady clock, which does not jump when the system time is set.
template <class Work>
double secondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecodeMinuteBesideOpusdec(benchmark::State& state) {
    // Made at the first call and kept for repeated ones; its destructor removes the folder at
    // normal exit.
    static MinuteOfOpus input;
    if (!input.ok) {
        state.SkipWithError("opusenc could not make the input (is opus-tools installed?)");
        return;
    }
    std::string ours = (input.folder / "ours.wav").string();
    std::string theirs = (input.folder / "theirs.wav").string();
    FILE* diagnostics = std::fopen("/dev/null", "w");
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        int result = 0;
        double mine = secondsFor([&] { result = decodeOpus(input.opus.c_str(), ours.c_str(), diagnostics); });
        int status = 0;
        double peer = secondsFor([&] {
            status =
                runQuietly({"opusdec", "--quiet", "--rate", "48000", "--force-stereo", input.opus, theirs});
        });
        // Checked before anything is added, so a failed decode never enters the totals.
        if (result != 0 || status != 0) {
            state.SkipWithError("a decoder failed");
            break;
        }
        oursTotal += mine;
        theirsTotal += peer;
        // Only our time is reported as the iteration's; the peer's goes into the counters.
        state.SetIterationTime(mine);
    }
    std::fclose(diagnostics);
    setBesideCounters(state, oursTotal, theirsTotal, "opusdec");
    if (state.iterations() > 0)
        state.counters["wav_bytes"] = static_cast<double>(fs::file_size(ours));
}
// A fixed count, so both totals cover ten decodes of the minute.
BENCHMARK(BM_DecodeMinuteBesideOpusdec)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
