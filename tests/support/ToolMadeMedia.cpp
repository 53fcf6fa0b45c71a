/*
 * Builds argument lists for convert, ffmpeg and opusenc and runs each through one helper, which
 * turns a non-zero exit status into a test failure. Pictures and clips take one tool run each.
 * Opus files take two, as ffmpeg first makes a WAV for opusenc to encode.
 */
#include "support/ToolMadeMedia.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "support/QuietProcess.h"

namespace ToolMadeMedia {
namespace {

// Drops trailing zeros: 1.0 gives "1" and 0.5 gives "0.5", where std::to_string would give
// "0.500000".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// ASSERT_EQ returns from this function only, so a caller goes on to its next step after a failure.
void run(const std::vector<std::string>& arguments) {
    int status = runQuietly(arguments);
    std::string line;
    for (const auto& argument : arguments) line += argument + " ";
    ASSERT_EQ(status, 0) << "the tool failed (is it installed? scripts/setup installs it): " << line;
}

}  // namespace

void writePicture(const std::string& path, int width, int height) {
    // The rectangle includes both corners, hence the minus one: 160 × 120 gives "79,59", which
    // covers 80 × 60 pixels.
    std::string corner = std::to_string(width / 2 - 1) + "," + std::to_string(height / 2 - 1);
    run({"convert", "-size", std::to_string(width) + "x" + std::to_string(height), "xc:#c81e1e", "-fill",
         "#1e1ec8", "-draw", "rectangle 0,0 " + corner, "-quality", "92", path});
}

void writeClip(const std::string& path, const Clip& clip) {
    std::vector<std::string> arguments = {"ffmpeg",
                                          "-nostdin",
                                          "-y",
                                          "-v",
                                          "error",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc=size=" + std::to_string(clip.width) + "x" +
                                              std::to_string(clip.height) +
                                              ":rate=" + std::to_string(clip.frameRate)};
    if (clip.audio)
        arguments.insert(arguments.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
    // Both generated inputs are endless, so -t sets the length. These options follow every -i
    // because ffmpeg applies options to the next file named, here the output.
    arguments.insert(arguments.end(),
                     {"-t", number(clip.seconds), "-c:v", clip.codec, "-pix_fmt", "yuv420p"});
    // x265 logs by itself, whatever ffmpeg's -v says.
    if (clip.codec == "libx265")
        arguments.insert(arguments.end(), {"-x265-params", "log-level=error"});
    if (!clip.tag.empty())
        arguments.insert(arguments.end(), {"-tag:v", clip.tag});
    if (clip.audio)
        arguments.insert(arguments.end(), {"-c:a", "aac", "-ac", "2"});
    arguments.push_back(path);
    run(arguments);
}

void writeOpus(const std::string& path, double seconds, int channels,
               const std::vector<std::string>& opusencOptions) {
    std::string wav = path + ".source.wav";
    run({"ffmpeg", "-nostdin", "-y", "-v", "error", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000", "-t", number(seconds), "-ac", std::to_string(channels),
         wav});
    std::vector<std::string> arguments = {"opusenc", "--quiet"};
    arguments.insert(arguments.end(), opusencOptions.begin(), opusencOptions.end());
    arguments.insert(arguments.end(), {wav, path});
    run(arguments);
    ::unlink(wav.c_str());
}

}  // namespace ToolMadeMedia
