/*
 * Calls OpusDecode's decodeFromUri through a ModuleHost and checks how the call settles and what
 * it leaves on disk. Each test registers the module before it builds the host. A decode that works
 * resolves with the destination path; the failures here reject with the code decode_failed or
 * invalid_path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "modules/opusdecode/OpusDecode.h"
#include "support/TempDirectory.h"
#include "tests/modules/opusdecode/OpusFixtures.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

TEST(OpusDecodeModule, ResolvesTheDestinationOfAWrittenFile) {
    OpusDecode::registerModule();
    ModuleHost scripts;
    TempDirectory dir;
    writeOpusFile(dir.join("voice.opus"), {{1, 24000}});

    auto settled =
        scripts.call("OpusDecode", "decodeFromUri", {dir.join("voice.opus"), dir.join("voice.wav")});

    ASSERT_TRUE(settled.resolved) << settled.code << ": " << settled.message;
    EXPECT_EQ(settled.value, dir.join("voice.wav"));
    // The mono source comes out as 16-bit stereo, 4 bytes a frame: 44 + 96000 = 96044.
    EXPECT_EQ(std::filesystem::file_size(dir.join("voice.wav")), 44u + 4 * 24000);
}

TEST(OpusDecodeModule, RejectsASourceThatDoesNotOpenAndKeepsTheDestination) {
    OpusDecode::registerModule();
    ModuleHost scripts;
    TempDirectory dir;
    std::ofstream(dir.join("voice.wav")) << "kept";

    auto settled =
        scripts.call("OpusDecode", "decodeFromUri", {dir.join("missing.opus"), dir.join("voice.wav")});

    EXPECT_FALSE(settled.resolved);
    EXPECT_EQ(settled.code, "decode_failed");
    EXPECT_NE(settled.message.find(dir.join("missing.opus")), std::string::npos) << settled.message;
    std::ifstream in(dir.join("voice.wav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST(OpusDecodeModule, RefusesAPathWithANULAndWritesNothing) {
    OpusDecode::registerModule();
    ModuleHost scripts;
    TempDirectory dir;
    writeOpusFile(dir.join("voice.opus"), {{1, 4800}});
    // Built from a count and a character, because a "\0" literal would convert to an empty string.
    std::string nul(1, '\0');

    for (auto [source, destination] :
         {std::pair{dir.join("voice.opus"), dir.join("x.wav") + nul + ".txt"},
          std::pair{dir.join("voice.opus") + nul + "ignored", dir.join("y.wav")}}) {
        auto settled = scripts.call("OpusDecode", "decodeFromUri", {source, destination});
        EXPECT_FALSE(settled.resolved);
        EXPECT_EQ(settled.code, "invalid_path");
    }
    // Taken as C strings, the paths would end at the NUL, and x.wav or y.wav could be written;
    // their absence shows that the refusal came first.
    EXPECT_FALSE(std::filesystem::exists(dir.join("x.wav")));
    EXPECT_FALSE(std::filesystem::exists(dir.join("y.wav")));
}

}  // namespace
