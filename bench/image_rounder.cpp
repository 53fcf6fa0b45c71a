// Rounding a 4000 × 3000 picture into a 3000-pixel circle PNG (read, decode, crop to the
// centred square, clip to the circle, encode, write), beside ImageMagick's `convert` doing
// the same crop and circle mask on the same file: a PNG, and a JPEG (what avatars and
// photos mostly are) that ImageMagick made from it. "ratio" is our time over the peer's,
// measured in the same iterations; the peer's time includes starting its process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BesideCounters.h"
#include "modules/imagerounder/Utils/ImageRounderUtils.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/quartz/CGContext.h"
#include "platform/uikit/UIImage.h"
#include "tests/support/QuietProcess.h"

namespace {

namespace fs = std::filesystem;

// Debian's imagemagick puts `convert` in /usr/bin; an earlier one on the PATH may be
// something else.
std::string convertProgram() {
    return fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
}

// A photo-like 4000 × 3000 picture (gradients and shapes), written once per run as PNG and
// (by ImageMagick) as JPEG, and a sandbox whose Documents folder takes the results.
struct Picture {
    fs::path folder = fs::temp_directory_path() / ("cvx-bench-rounder-" + std::to_string(getpid()));
    std::string png = (folder / "picture.png").string();
    std::string jpeg = (folder / "picture.jpg").string();
    bool ok = false;

    Picture() {
        fs::create_directories(folder);
        PlatformSettings::update(
            [&](PlatformSettings& settings) { settings.containerRoot = folder.string(); });
        auto context = CGBitmapContext::create({4000, 3000});
        for (int band = 0; band < 60; ++band) {
            context->setFillColor(CGColorCreateSRGB(band / 60.0, 0.4 + band % 7 / 20.0, 1 - band / 60.0, 1));
            context->fillRect({band * 4000.0 / 60, 0, 4000.0 / 60 + 1, 3000});
        }
        for (int spot = 0; spot < 40; ++spot) {
            context->setFillColor(CGColorCreateSRGB(spot % 3 / 2.0, spot % 5 / 4.0, spot % 2, 0.7));
            context->fillEllipseInRect({spot * 97.0, spot * 71.0, 600, 400});
        }
        ok = CGImageWritePNGToFile(context->makeImage(), png) &&
             runQuietly({convertProgram(), png, "-quality", "90", jpeg}) == 0;
    }
    ~Picture() { fs::remove_all(folder); }
};

template <class Work>
double secondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RoundPictureBesideConvert(benchmark::State& state) {
    static Picture picture;
    if (!picture.ok) {
        state.SkipWithError("could not write the picture (is imagemagick installed?)");
        return;
    }
    const std::string& file = state.range(0) == 0 ? picture.png : picture.jpeg;
    state.SetLabel(state.range(0) == 0 ? "PNG" : "JPEG");
    using namespace ImageRounderUtils;
    std::string theirs = (picture.folder / "theirs.png").string();
    std::vector<std::string> convert = {convertProgram(),
                                        file,
                                        "-gravity",
                                        "center",
                                        "-crop",
                                        "3000x3000+0+0",
                                        "+repage",
                                        "(",
                                        "-size",
                                        "3000x3000",
                                        "xc:black",
                                        "-fill",
                                        "white",
                                        "-draw",
                                        "circle 1500,1500 1500,0",
                                        ")",
                                        "-alpha",
                                        "off",
                                        "-compose",
                                        "CopyOpacity",
                                        "-composite",
                                        theirs};
    double oursTotal = 0;
    double theirsTotal = 0;
    for (auto _ : state) {
        std::optional<std::string> path;
        double mine = secondsFor([&] {
            auto image = downloadOriginalImage("file://" + file);
            ScriptValue options = ScriptValue::object();
            auto rounded = roundImage(image, getImageTargetSizeFromImage(image, options), 0,
                                      getImageTargetBorderColorFromOptions(options));
            path = saveImage(scaleImageToDevice(rounded), getImageTargetFileNameFromOptions(options));
        });
        int status = 0;
        double peer = secondsFor([&] { status = runQuietly(convert); });
        if (!path || status != 0) {
            state.SkipWithError(!path ? "rounding failed" : "convert failed (is imagemagick installed?)");
            break;
        }
        oursTotal += mine;
        theirsTotal += peer;
        state.SetIterationTime(mine);
    }
    setBesideCounters(state, oursTotal, theirsTotal, "convert");
}
BENCHMARK(BM_RoundPictureBesideConvert)
    ->ArgName("jpeg")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
