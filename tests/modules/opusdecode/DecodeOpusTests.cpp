/*
 * Runs decodeOpus on small Ogg Opus inputs and compares the WAV bytes and log text it produces
 * with values worked out here. Inputs are written into a TempDirectory or fed through pipes, and
 * the log goes to a TextStream that is read back after the call. Expected headers are spelt out by
 * expectedHeader, so a mistake in make_wav_header cannot hide itself. decodeThroughPipes needs
 * threads to serve the far ends of its pipes while decodeOpus runs. The last tests call
 * make_wav_header, print_duration and print_size directly with edge values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "modules/opusdecode/DecodeDiagnostics.h"
#include "modules/opusdecode/WavHeader.h"
#include "modules/opusdecode/decodeOpus.h"
#include "support/FileSizeLimit.h"
#include "support/TempDirectory.h"
#include "support/ToolMadeMedia.h"
#include "tests/modules/opusdecode/OpusFixtures.h"

namespace {

// A stream that collects what is written to it.
class TextStream {
public:
    TextStream() : stream_(open_memstream(&buffer_, &size_)) {}
    // fclose comes first because it flushes and may still move the buffer; the memory then belongs
    // to the caller, so free releases it.
    ~TextStream() {
        std::fclose(stream_);
        std::free(buffer_);
    }
    FILE* get() const { return stream_; }
    // open_memstream brings buffer_ and size_ up to date on a flush or close, so without the
    // fflush recent output could be absent. The stream stays open, so text() can be called again
    // after more writing.
    std::string text() const {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    // buffer_ and size_ must stay declared before stream_: members are initialised in this order,
    // and the open_memstream call is handed their addresses. The other way round, their
    // initialisers would run after the stream had been given them.
    char* buffer_ = nullptr;
    size_t size_ = 0;
    FILE* stream_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// index counts single samples, not frames: the left sample of frame f is 2 * f and the right one 2
// * f + 1. The unsigned casts stop a byte of 0x80 or more from sign-extending over the other one;
// bytes 18 FC give 0xFC18, which is -1000.
int16_t sampleAt(const std::string& wav, size_t index) {
    size_t offset = 44 + 2 * index;
    return static_cast<int16_t>(static_cast<unsigned char>(wav[offset]) |
                                static_cast<unsigned char>(wav[offset + 1]) << 8);
}

// The header of a 16-bit stereo 48 kHz file, spelt out byte by byte.
std::string expectedHeader(uint32_t riffSize, uint32_t dataSize) {
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // The fields come to 44 bytes. The first 16 is the length of the format fields, 1 stands for
    // PCM, and the rates must agree: 2 channels of 2 bytes make 4 bytes a frame, times 48000 is
    // 192000 bytes a second.
    return "RIFF" + le(riffSize, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(48000, 4) +
           le(192000, 4) + le(4, 2) + le(16, 2) + "data" + le(dataSize, 4);
}
std::string expectedHeaderFor(uint32_t frames) {
    // The RIFF size leaves out its own 8 bytes of tag and size, so it is the data plus 44 - 8 =
    // 36: 7000 frames give 28036 and 28000.
    return expectedHeader(frames * 4 + 36, frames * 4);
}

// Frames are counted per channel, so mono and stereo links add up alike: the decoder writes stereo
// for both.
int totalFrames(const std::vector<OpusLink>& links) {
    int frames = 0;
    for (const auto& link : links) frames += link.frames;
    return frames;
}

struct DecodeCase {
    const char* name;
    std::vector<OpusLink> links;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeOpusFiles : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeOpusFiles, GiveTheHeaderAndFourBytesPerFrame) {
    TempDirectory dir;
    const auto& links = GetParam().links;
    writeOpusFile(dir.join("in.opus"), links);
    TextStream log;

    ASSERT_EQ(decodeOpus(dir.join("in.opus").c_str(), dir.join("out.wav").c_str(), log.get()), 0)
        << log.text();

    uint32_t frames = totalFrames(links);
    std::string wav = readFile(dir.join("out.wav"));
    ASSERT_EQ(wav.size(), 44 + 4 * frames);
    EXPECT_EQ(wav.substr(0, 44), expectedHeaderFor(frames));
    EXPECT_NE(log.text().find("Total number of links: " + std::to_string(links.size()) + "\n"),
              std::string::npos);
    EXPECT_NE(log.text().find("Done: played"), std::string::npos);
    EXPECT_EQ(log.text().find("WARNING"), std::string::npos) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Sources, DecodeOpusFiles,
                         testing::Values(DecodeCase{"stereo", {{2, 12345}}}, DecodeCase{"mono", {{1, 48000}}},
                                         DecodeCase{"chained",
                                                    {{1, 10000, "TITLE=first"}, {2, 20000, "TITLE=second"}}},
                                         DecodeCase{"longerThanOneRead", {{2, 5760 * 3 + 7}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeOpus, MakesAMonoSourceStereoWithTheSameSampleInBothChannels) {
    TempDirectory dir;
    writeOpusFile(dir.join("in.opus"), {{1, 4800}});
    TextStream log;
    ASSERT_EQ(decodeOpus(dir.join("in.opus").c_str(), dir.join("out.wav").c_str(), log.get()), 0);

    std::string wav = readFile(dir.join("out.wav"));
    int loud = 0;
    for (size_t frame = 0; frame < 4800; ++frame) {
        ASSERT_EQ(sampleAt(wav, 2 * frame), sampleAt(wav, 2 * frame + 1)) << "frame " << frame;
        // Silence would pass the comparison above, so loud frames are counted too. The fixture's
        // tone peaks near 8000 and exceeds 1000 in size about 92% of the time, roughly 4400 of
        // 4800 frames, which leaves wide room for what a lossy codec changes.
        loud += std::abs(sampleAt(wav, 2 * frame)) > 1000;
    }
    EXPECT_GT(loud, 1000) << "the tone did not come through";
    EXPECT_NE(log.text().find("  Channels: 1\n"), std::string::npos);
}

TEST(DecodeOpus, DescribesEachChainedLinkAsItStarts) {
    TempDirectory dir;
    writeOpusFile(dir.join("in.opus"), {{1, 10000, "TITLE=first"}, {2, 20000, "TITLE=second"}});
    TextStream log;
    ASSERT_EQ(decodeOpus(dir.join("in.opus").c_str(), dir.join("out.wav").c_str(), log.get()), 0);

    std::string text = log.text();
    // The 26 spaces before the line break are part of the log text. 10000 / 48000 is 0.2083, shown
    // as 0.208; 20000 / 48000 is 0.4167, shown as 0.417.
    size_t first = text.find("Decoding link 0:" + std::string(26, ' ') +
                             "\n  Channels: 1\n  Duration: 0.208s (10000 samples @ 48 kHz)\n");
    size_t second = text.find("Decoding link 1:" + std::string(26, ' ') +
                              "\n  Channels: 2\n  Duration: 0.417s (20000 samples @ 48 kHz)\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_NE(text.find("  TITLE=first\n"), std::string::npos);
    EXPECT_NE(text.find("  TITLE=second\n"), std::string::npos);
    EXPECT_NE(text.find("Total duration: 0.625s (30000 samples @ 48 kHz)\n"), std::string::npos);
    EXPECT_NE(text.find("Done: played 0.625s (30000 samples @ 48 kHz).\nWROTE to " + dir.join("out.wav")),
              std::string::npos);
}

// Streams through named pipes: what each end sees.
struct PipeRun {
    int result;
    std::string wav;
    std::string log;
};
// Opening a named pipe blocks until the other end is opened too, so the writer and reader need
// threads of their own while decodeOpus runs on this one. Use it for decodes that open both ends:
// if decodeOpus gave up before opening the source, the join below would keep waiting.
PipeRun decodeThroughPipes(const TempDirectory& dir, const std::string& opus, bool pipeDestination) {
    std::string source = dir.join("in.fifo");
    std::string destination = dir.join(pipeDestination ? "out.fifo" : "out.wav");
    EXPECT_EQ(mkfifo(source.c_str(), 0600), 0);
    if (pipeDestination) {
        EXPECT_EQ(mkfifo(destination.c_str(), 0600), 0);
    }
    // The temporary ofstream closes at the end of the statement, and that close is the end of file
    // the decoder sees.
    std::thread writer([&] { std::ofstream(source, std::ios::binary) << opus; });
    std::string received;
    std::thread reader;
    if (pipeDestination)
        reader = std::thread([&] { received = readFile(destination); });
    TextStream log;
    int result = decodeOpus(source.c_str(), destination.c_str(), log.get());
    writer.join();
    if (pipeDestination)
        reader.join();
    else
        received = readFile(destination);
    return {result, received, log.text()};
}

TEST(DecodeOpus, BetweenPipesKeepsTheUnknownSizesAndWarns) {
    TempDirectory dir;
    auto run = decodeThroughPipes(dir, encodeOpus({{2, 9000}}), true);

    ASSERT_EQ(run.result, 0) << run.log;
    ASSERT_EQ(run.wav.size(), 44u + 4 * 9000);
    // The header goes out before the length is known and a pipe cannot be rewound, so both size
    // fields keep 0x7FFFFFFF although the samples that follow are complete.
    EXPECT_EQ(run.wav.substr(0, 44), expectedHeader(0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_NE(run.log.find("WARNING: Neither input nor output are seekable.\n"
                           "Writing non-standard WAV header with invalid chunk sizes.\n"),
              std::string::npos);
}

TEST(DecodeOpus, FromAPipeIntoAFileRewritesTheHeaderWithTheRealSizes) {
    TempDirectory dir;
    auto run = decodeThroughPipes(dir, encodeOpus({{1, 3000}, {2, 4000}}), false);

    ASSERT_EQ(run.result, 0) << run.log;
    ASSERT_EQ(run.wav.size(), 44u + 4 * 7000);
    EXPECT_EQ(run.wav.substr(0, 44), expectedHeaderFor(7000));
    EXPECT_EQ(run.log.find("WARNING"), std::string::npos);
}

// An empty stream (opusenc's, of a file without samples) ends with one padded packet;
// read from a pipe, where the end trimming applies from the start, it decodes to nothing.
TEST(DecodeOpus, AnEmptyStreamFromAPipeGivesAValidHeaderOfNoData) {
    TempDirectory dir;
    auto run = decodeThroughPipes(dir, encodeOpus({{2, 0}}), false);

    ASSERT_EQ(run.result, 0) << run.log;
    ASSERT_EQ(run.wav.size(), 44u);
    EXPECT_EQ(run.wav, expectedHeaderFor(0));
}

TEST(DecodeOpus, ASourceThatDoesNotOpenLeavesTheDestinationAsItWas) {
    TempDirectory dir;
    writeOpusFile(dir.join("real.opus"), {{2, 1000}});
    std::ofstream(dir.join("out.wav")) << "an earlier recording";
    std::ofstream(dir.join("text.opus")) << "not an Ogg stream at all, just some words of text";

    for (std::string source :
         {dir.join("missing.opus"), "file://" + dir.join("real.opus"), dir.join("text.opus")}) {
        TextStream log;
        EXPECT_EQ(decodeOpus(source.c_str(), dir.join("out.wav").c_str(), log.get()), 1) << source;
        EXPECT_EQ(readFile(dir.join("out.wav")), "an earlier recording") << source;
        // rfind with position 0 can match only at the start, so this checks that the log begins
        // with the message; the closing "-" expects a negative error code to follow.
        EXPECT_EQ(log.text().rfind("Failed to open file '" + source + "': -", 0), 0u) << log.text();
    }
}

TEST(DecodeOpus, ADestinationThatCannotBeCreatedFailsWithoutWriting) {
    TempDirectory dir;
    writeOpusFile(dir.join("in.opus"), {{2, 1000}});
    TextStream log;
    EXPECT_EQ(decodeOpus(dir.join("in.opus").c_str(), dir.join("no/such/folder.wav").c_str(), log.get()), 1);
    EXPECT_NE(log.text().find("Failed to create file"), std::string::npos);
}

// A voice message decoded "in place" must not destroy the recording: the destination is
// told apart from the source by identity, however it is spelt.
TEST(DecodeOpus, ADestinationThatIsTheSourceIsRefusedAndTheSourceKept) {
    TempDirectory dir;
    std::string source = dir.join("voice.opus");
    ToolMadeMedia::writeOpus(source, 5, 1);
    std::string original = readFile(source);
    ASSERT_GT(original.size(), 1000u);
    std::filesystem::create_symlink(source, dir.join("link.wav"));
    std::filesystem::create_hard_link(source, dir.join("hard.wav"));

    // The same path, a path with a redundant part, a symbolic link and a hard link. A hard link
    // has no target to resolve, so comparing paths cannot catch it; the identity of the files has
    // to be compared.
    for (const std::string& destination :
         {source, dir.path() + "/./voice.opus", dir.join("link.wav"), dir.join("hard.wav")}) {
        TextStream log;
        EXPECT_EQ(decodeOpus(source.c_str(), destination.c_str(), log.get()), 1) << destination;
        EXPECT_NE(log.text().find("it is the source"), std::string::npos) << log.text();
        EXPECT_EQ(readFile(source), original) << destination;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.join("link.wav")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3)
        << "no temporary file is left";
}

// The decode goes to a temporary file beside the destination, renamed over it only when
// complete: a write that fails partway leaves the earlier file as it was.
TEST(DecodeOpus, AFailedWriteLeavesTheEarlierDestinationAndNoPartialFile) {
    TempDirectory dir;
    ToolMadeMedia::writeOpus(dir.join("voice.opus"), 5, 2);
    std::ofstream(dir.join("out.wav")) << "an earlier recording";
    TextStream log;
    int result = 0;
    {
        // The limit has a scope of its own so that it is gone before the checks below. 5 seconds
        // of stereo are 5 * 48000 * 4 = 960000 bytes, far over the limit of 65536, so writing
        // starts and then fails.
        FileSizeLimit limit(64 * 1024);  // the decode (about 1 MB) fails partway
        result = decodeOpus(dir.join("voice.opus").c_str(), dir.join("out.wav").c_str(), log.get());
    }

    EXPECT_EQ(result, 1);
    EXPECT_NE(log.text().find("Error writing decoded audio data"), std::string::npos) << log.text();
    EXPECT_EQ(readFile(dir.join("out.wav")), "an earlier recording");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// The rename replaces a link at the destination; the file it pointed to is left alone.
TEST(DecodeOpus, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    TempDirectory dir;
    ToolMadeMedia::writeOpus(dir.join("voice.opus"), 1, 2);
    std::ofstream(dir.join("elsewhere.txt")) << "not to be touched";
    std::filesystem::create_symlink(dir.join("elsewhere.txt"), dir.join("out.wav"));
    TextStream log;

    ASSERT_EQ(decodeOpus(dir.join("voice.opus").c_str(), dir.join("out.wav").c_str(), log.get()), 0)
        << log.text();

    EXPECT_FALSE(std::filesystem::is_symlink(dir.join("out.wav")));
    EXPECT_EQ(readFile(dir.join("out.wav")).substr(0, 4), "RIFF");
    EXPECT_EQ(readFile(dir.join("elsewhere.txt")), "not to be touched");
}

TEST(WavHeader, SizesFitIn31BitsOrStayUnknown) {
    struct Case {
        int64_t frames;
        uint32_t riff, data;
        bool warns;
    };
    // The RIFF size is the larger field and sets the limit. At kWavMaxFrames the data is
    // 0x7FFFFFD8 bytes and adding 36 gives 0x7FFFFFFC; one frame more would give 0x80000000, past
    // 31 bits. Both sizes then become 0x7FFFFFFF with a warning, while kWavUnknownFrames gives the
    // same header silently.
    for (auto c : {Case{kWavUnknownFrames, 0x7FFFFFFF, 0x7FFFFFFF, false}, Case{0, 36, 0, false},
                   Case{1, 40, 4, false}, Case{kWavMaxFrames, 0x7FFFFFFC, 0x7FFFFFD8, false},
                   Case{kWavMaxFrames + 1, 0x7FFFFFFF, 0x7FFFFFFF, true}}) {
        TextStream log;
        WavHeader header = make_wav_header(c.frames, log.get());
        EXPECT_EQ(std::string(header.begin(), header.end()), expectedHeader(c.riff, c.data)) << c.frames;
        EXPECT_EQ(log.text(), c.warns ? "WARNING: WAV output would be larger than 2 GB.\n"
                                        "Writing non-standard WAV header with invalid chunk sizes.\n"
                                      : "")
            << c.frames;
    }
}

TEST(DecodeDiagnostics, DurationsRoundToTheirLastUnit) {
    struct Case {
        int64_t samples;
        bool fraction;
        const char* text;
    };
    const int64_t second = 48000;
    // Rounding is to the nearest millisecond or, without a fraction, second: 23 samples are 0.48
    // ms and give 0, while 24 are exactly 0.5 ms and round up. Units above the largest needed are
    // left out; hours, minutes and seconds below it are padded to two digits even at zero, as in
    // 1h00m00s.
    for (auto c : {Case{0, true, "0.000s"}, Case{23, true, "0.000s"}, Case{24, true, "0.001s"},
                   Case{second - 1, false, "1s"}, Case{second / 2 - 1, false, "0s"},
                   Case{65 * second + second / 4, true, "1m05.250s"}, Case{3600 * second, false, "1h00m00s"},
                   Case{(86400 + 61) * second, false, "1d00h01m01s"},
                   Case{8 * 86400 * second, false, "1w1d00h00m00s"}}) {
        TextStream out;
        print_duration(out.get(), c.samples, c.fraction);
        EXPECT_EQ(out.text(), c.text) << c.samples;
    }
}

TEST(DecodeDiagnostics, SizesTakeTheLargestUnitWithDecimalsWhenShort) {
    struct Case {
        int64_t count;
        bool metric;
        const char* spacer;
        const char* text;
    };
    // From the first unit up, three digits are shown: 12345 / 1024 is 12.06, shown as 12.1.
    // Rounding counts in the choice of unit, so 999500 becomes 1.00M and not 1000k. Below the
    // first unit a space takes the letter's place.
    for (auto c : {Case{0, false, "", "0 "}, Case{1023, false, "", "1023 "}, Case{1024, false, "", "1.00k"},
                   Case{12345, false, "", "12.1k"}, Case{1000, true, " ", "1.00 k"},
                   Case{1536000, true, "", "1.54M"}, Case{999499, true, "", "999k"},
                   Case{999500, true, "", "1.00M"}, Case{5000000000000, true, "", "5.00T"}}) {
        TextStream out;
        print_size(out.get(), c.count, c.metric, c.spacer);
        EXPECT_EQ(out.text(), c.text) << c.count;
    }
}

}  // namespace
