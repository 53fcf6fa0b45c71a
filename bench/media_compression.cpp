// Re-encoding a 10-second 1080p clip at the "MEDIUM" quality through the "compressVideo"
// job, beside the command-line `ffmpeg` (scripts/setup installs it) with the same codec
// settings: H.264 High 4.0 at the preset's average bit rate and picture size, AAC at 44100
// Hz in two channels, the index first. "ratio" is our time over the peer's, measured in
// the same iterations; the peer's time includes starting its process.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/BesideCounters.h"
#include "modules/media/Compression/RNVideoCompression.h"
#include "platform/avfoundation/AVAssetExportSession.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "tests/support/QuietProcess.h"

namespace {

namespace fs = std::filesystem;

// The clip: a moving test picture with a tone, made once per run by the peer tool.
struct TenSecondsOf1080p {
    fs::path folder = fs::temp_directory_path() / ("cvx-bench-media-" + std::to_string(getpid()));
    std::string clip = (folder / "clip.mp4").string();
    bool ok = false;

    TenSecondsOf1080p() {
        fs::create_directories(folder);
        PlatformSettings::update(
            [&](PlatformSettings& settings) { settings.containerRoot = folder.string(); });
        ok = runQuietly({"ffmpeg",    "-y",
                         "-f",        "lavfi",
                         "-i",        "testsrc2=size=1920x1080:rate=30:duration=10",
                         "-f",        "lavfi",
                         "-i",        "sine=frequency=440:duration=10",
                         "-c:v",      "libx264",
                         "-preset",   "veryfast",
                         "-b:v",      "8M",
                         "-pix_fmt",  "yuv420p",
                         "-c:a",      "aac",
                         "-b:a",      "192k",
                         "-shortest", clip}) == 0;
    }
    ~TenSecondsOf1080p() { fs::remove_all(folder); }
};

template <class Work>
double secondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One "compressVideo" job run to its end; answers the output path, empty when it failed.
std::string compressAtMedium(const std::string& clip) {
    std::atomic<bool> done{false};
    std::string output;
    auto job = RNVideoCompression::compressionWithItem(
        {{"uri", "file://" + clip}, {"quality", {{"id", "MEDIUM"}}}}, "bench", {},
        [&](const ScriptValue& result) {
            if (result.is_object())
                output = result.value("uri", "");
            done = true;
        },
        [&](const std::string&, const std::string&, const NSErrorPtr&) { done = true; });
    job->start();
    NSRunLoop::mainRunLoop().runUntil([&] { return done.load(); }, 600);
    return output;
}

void BM_CompressVideoMediumBesideFfmpeg(benchmark::State& state) {
    static TenSecondsOf1080p input;
    if (!input.ok) {
        state.SkipWithError("ffmpeg could not make the clip (is it installed?)");
        return;
    }
    auto preset = *AVAssetExportPresetSettingsForPreset(AVAssetExportPresetMediumQuality);
    CGSize size = AVAssetExportPresetOutputSize(preset, {1920, 1080});
    std::string theirs = (input.folder / "theirs.mp4").string();
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        std::string output;
        double mine = secondsFor([&] { output = compressAtMedium(input.clip); });
        int status = 0;
        double peer = secondsFor([&] {
            status = runQuietly(
                {"ffmpeg",
                 "-y",
                 "-i",
                 input.clip,
                 "-c:v",
                 "libx264",
                 "-profile:v",
                 "high",
                 "-level",
                 "4.0",
                 "-b:v",
                 std::to_string(preset.videoBitRate),
                 "-vf",
                 "scale=" + std::to_string(int(size.width)) + ":" + std::to_string(int(size.height)),
                 "-sws_flags",
                 "bicubic",
                 "-c:a",
                 "aac",
                 "-b:a",
                 std::to_string(preset.audioBitRate),
                 "-ar",
                 "44100",
                 "-ac",
                 "2",
                 "-movflags",
                 "+faststart",
                 theirs});
        });
        if (output.empty() || status != 0) {
            state.SkipWithError("a compression failed");
            break;
        }
        fs::remove_all(fs::path(output).parent_path());
        oursTotal += mine;
        theirsTotal += peer;
        state.SetIterationTime(mine);
    }
    setBesideCounters(state, oursTotal, theirsTotal, "ffmpeg");
}
BENCHMARK(BM_CompressVideoMediumBesideFfmpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
