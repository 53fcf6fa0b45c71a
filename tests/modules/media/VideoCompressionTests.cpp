/*
 * Compresses generated clips through the media module and probes the files that come out, because
 * the answer alone does not show codec, rotation or box order. Where a test needs a job at a known
 * point, a gate holds its samples, and the platform clock is moved by hand because the progress
 * timer follows it. A job that is cancelled or fails is judged by the output folders it leaves,
 * which must be none. The remaining tests cover refused sources, paths with a NUL character and
 * jobs that run side by side.
 */
#include <fstream>
#include <regex>

#include "modules/media/Compression/RNVideoCompression.h"
#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/Clock.h"
#include "support/FileSizeLimit.h"
#include "support/ToolMadeMedia.h"
#include "tests/modules/media/MediaModuleFixture.h"

namespace {

using MediaFixtures::probe;
using MediaFixtures::streamOf;

// The resolution sets the width and the height follows: a 160 by 120 clip comes out as 80 by 60.
// The bit rates belong to the setting, as a CUSTOM quality that gives neither is rejected.
const ScriptValue kReencodeQuality = {
    {"id", "CUSTOM"}, {"resolution", 80}, {"videoBitRate", 150000}, {"audioBitRate", 64000}};

class VideoCompressionTest : public MediaModuleTest {
protected:
    ScriptValue item(const std::string& path, const ScriptValue& quality) {
        return {{"uri", "file://" + path}, {"quality", quality}};
    }
    // Waits for the job and expects it to resolve; tests that expect a rejection use call instead,
    // and those that act on a running job use beginCompression.
    ScriptValue compressed(const std::string& path, const ScriptValue& quality,
                           const std::string& uploadId = "u1") {
        return resolved("compressVideo", {item(path, quality), uploadId});
    }
    // Returns while the job is still running. The number it gives back has to go to
    // scripts->finish to learn how the promise settled.
    int beginCompression(const std::string& path, const ScriptValue& quality, const std::string& uploadId) {
        return scripts->begin(RNMediaManagerV2::kName, "compressVideo",
                              ScriptValue::array({item(path, quality), uploadId}));
    }
    // Filters by event name only, so with several jobs the values of all upload ids come mixed, in
    // the order they were sent.
    std::vector<double> progressEvents() {
        std::vector<double> values;
        for (const auto& event : events()) {
            if (event["name"] == "compressionProgressUpdated")
                values.push_back(event["body"]["progress"]);
        }
        return values;
    }
    // Advances the clock by one timer interval and waits for the event it sends.
    double nextProgress() {
        // Counts events of every name, so the helper works only while a single job with the id
        // "u1" is running and nothing else sends events.
        size_t before = events().size();
        PlatformClock::advance(0.2);
        auto after = waitForEvents(before + 1);
        EXPECT_EQ(after.size(), before + 1);
        EXPECT_EQ(after.back()["body"]["uploadId"], "u1");
        return after.back()["body"]["progress"];
    }
};

TEST_F(VideoCompressionTest, ReencodingWritesHighProfileH264AndAACAtTheQualitysSettings) {
    MediaFixtures::writeClip(scratch("clip.mp4"));
    auto result = compressed(scratch("clip.mp4"), kReencodeQuality);
    std::string output = result["uri"];
    // The output keeps the source's file name and is told apart by a numbered folder of its own.
    EXPECT_TRUE(std::regex_match(output, std::regex(documents() + "/compressed_[0-9]+/clip\\.mp4")))
        << output;
    EXPECT_EQ(result["name"], "clip.mp4");
    // These are the source's 160 by 120; the file itself holds 80 by 60, as the probe below shows.
    EXPECT_EQ(result["width"], 160.0);
    EXPECT_EQ(result["height"], 120.0);
    EXPECT_NEAR(result["duration"].get<double>(), 2.0, 0.1);
    // The output's size, not the source's.
    EXPECT_EQ(result["size"], std::filesystem::file_size(output));
    EXPECT_NE(result["size"], std::filesystem::file_size(scratch("clip.mp4")));

    auto facts = probe(output, true);
    auto video = streamOf(facts, "h264");
    auto audio = streamOf(facts, "aac");
    ASSERT_TRUE(video && audio) << output;
    EXPECT_EQ(video->profile, "High");
    // H.264 writes its level times ten, so 40 is level 4.0.
    EXPECT_EQ(video->level, 40);
    EXPECT_EQ(video->width, 80);
    EXPECT_EQ(video->height, 60);
    // Twenty frames over two seconds: the source's samples lie 0.1 seconds apart.
    EXPECT_EQ(video->decodedFrames, 20u);
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_EQ(audio->profile, "LC");
    ASSERT_GE(facts.topLevelBoxes.size(), 3u);
    // With the index ahead of the media data, a player can start before it has the whole file. A
    // missing "moov" would give end() and fail the comparison.
    EXPECT_LT(std::find(facts.topLevelBoxes.begin(), facts.topLevelBoxes.end(), "moov"),
              std::find(facts.topLevelBoxes.begin(), facts.topLevelBoxes.end(), "mdat"));
}

TEST_F(VideoCompressionTest, ATurnedSourceKeepsItsTurnAndOddSidesBecomeEven) {
    // Shown turned a quarter clockwise: 120 wide and 160 high.
    MediaFixtures::writeClip(scratch("portrait.mov"),
                             {.transform = CGAffineTransformMake(0, 1, -1, 0, 120, 0)});
    ScriptValue quality = kReencodeQuality;
    quality["resolution"] = 75;  // 75 × 56.25: the encoder gets 74 × 56
    auto result = compressed(scratch("portrait.mov"), quality);
    EXPECT_EQ(result["name"], "portrait.mov");
    // The source's natural size through its transform, as the platform computes it.
    EXPECT_EQ(result["width"], -120.0);
    // A size passes through the matrix without its translation: 0 × 160 − 1 × 120 = −120 wide and
    // 1 × 160 + 0 × 120 = 160 high. The sign of the width is kept in the answer.
    EXPECT_EQ(result["height"], 160.0);
    auto facts = probe(result["uri"]);
    auto video = streamOf(facts, "h264");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->width, 74);
    EXPECT_EQ(video->height, 56);
    auto source = probe(scratch("portrait.mov"));
    EXPECT_EQ(video->rotation, streamOf(source, "h264")->rotation);
    // The frames are encoded as they are stored, 74 wide and 56 high, and the turn lives on as the
    // track's rotation. Were it 0 in both files, the comparison above would prove nothing.
    EXPECT_NE(video->rotation, 0);
    EXPECT_EQ(facts.topLevelBoxes.front(), "ftyp");
}

TEST_F(VideoCompressionTest, TheOriginalPresetCopiesEveryPacketAndPutsTheIndexFirst) {
    // A half turn: the matrix flips both axes and the translation by 160 and 120 moves the picture
    // back into its frame.
    MediaFixtures::writeClip(scratch("clip.mp4"),
                             {.transform = CGAffineTransformMake(-1, 0, 0, -1, 160, 120)});
    auto result = compressed(scratch("clip.mp4"), {{"id", "ORIGINAL"}});
    auto source = probe(scratch("clip.mp4"));
    auto output = probe(result["uri"]);
    ASSERT_EQ(output.streams.size(), source.streams.size());
    for (size_t i = 0; i < source.streams.size(); ++i) {
        EXPECT_EQ(output.streams[i].codec, source.streams[i].codec);
        // Encoding again would change the packets, so equal digests show that the samples were
        // copied as they were.
        EXPECT_EQ(output.streams[i].packetDigests, source.streams[i].packetDigests)
            << source.streams[i].codec;
        EXPECT_EQ(output.streams[i].rotation, source.streams[i].rotation);
    }
    EXPECT_LT(std::find(output.topLevelBoxes.begin(), output.topLevelBoxes.end(), "moov"),
              std::find(output.topLevelBoxes.begin(), output.topLevelBoxes.end(), "mdat"));
    EXPECT_EQ(result["size"], std::filesystem::file_size(result["uri"].get<std::string>()));
}

TEST_F(VideoCompressionTest, TheMediumPresetFitsThePictureAndNeverEnlargesIt) {
    MediaFixtures::writeClip(scratch("big.mp4"),
                             {.width = 720, .height = 480, .seconds = 0.5, .audio = false});
    MediaFixtures::writeClip(scratch("small.mp4"), {.seconds = 0.5, .audio = false});
    struct Case {
        std::string file;
        int width, height;
    };
    int n = 0;
    // 720 by 480 is brought to a width of 640: 480 × 640 / 720 = 426.67, which becomes the even
    // 426. The small clip already fits and keeps its 160 by 120.
    for (const auto& c : {Case{"big.mp4", 640, 426}, Case{"small.mp4", 160, 120}}) {
        auto result = compressed(scratch(c.file), {{"id", "MEDIUM"}}, "m" + std::to_string(n++));
        auto facts = probe(result["uri"]);
        auto video = streamOf(facts, "h264");
        ASSERT_TRUE(video) << c.file;
        EXPECT_EQ(video->profile, "High") << c.file;
        EXPECT_EQ(video->width, c.width) << c.file;
        EXPECT_EQ(video->height, c.height) << c.file;
    }
}

TEST_F(VideoCompressionTest, ProgressGoesOutEveryFifthOfASecondCountingFinishedTracksAsDone) {
    MediaFixtures::writeClip(scratch("clip.mp4"));
    double duration = AVURLAsset::URLAssetWithPath(scratch("clip.mp4"))->duration();
    // The gate has to exist before the job starts. It stops both tracks at about one second, so
    // progress stands still while the expected value is worked out.
    MediaSampleGate gate(1.0);
    int job = beginCompression(scratch("clip.mp4"), kReencodeQuality, "u1");
    ASSERT_TRUE(gate.waitUntilHeld({AVMediaTypeAudio, AVMediaTypeVideo}));

    float audio = static_cast<float>(gate.lastPassed(AVMediaTypeAudio) / duration);
    float video = static_cast<float>(gate.lastPassed(AVMediaTypeVideo) / duration);
    // The job has already read samples, but the timer follows the platform clock, which has not
    // moved yet.
    EXPECT_EQ(progressEvents().size(), 0u);
    // Progress is the mean of the two tracks: with both held near the middle of a two-second clip
    // it is about 0.5. The second step gives the same value, so an event goes out even when
    // nothing has moved.
    EXPECT_FLOAT_EQ(nextProgress(), (audio + video) / 2);
    EXPECT_FLOAT_EQ(nextProgress(), (audio + video) / 2);

    // The audio runs to its end; from then on it counts as done.
    gate.release(AVMediaTypeAudio);
    // A finished track counts as 1 whatever the time of its last sample. With the video still held
    // near 0.5, that makes about 0.75.
    float expected = (1 + video) / 2;
    double progress = 0;
    // The audio takes its own time to finish after the release, so the clock is stepped until the
    // value shows up, at most 100 times.
    for (int step = 0; step < 100 && progress != expected; ++step) progress = nextProgress();
    EXPECT_FLOAT_EQ(progress, expected);

    gate.release(AVMediaTypeVideo);
    auto result = scripts->finish(job);
    ASSERT_TRUE(result.resolved) << result.code << " " << result.message;
    size_t sent = progressEvents().size();
    // One second spans five timer intervals, so a timer that was still alive would send events
    // here.
    PlatformClock::advance(1);
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(progressEvents().size(), sent) << "the timer outlived the job";
}

TEST_F(VideoCompressionTest, ACancelledJobResolvesNullOnceStopsItsTimerAndFreesItsUploadId) {
    MediaFixtures::writeClip(scratch("clip.mp4"));
    MediaSampleGate gate(1.0);
    int job = beginCompression(scratch("clip.mp4"), kReencodeQuality, "u1");
    ASSERT_TRUE(gate.waitUntilHeld({AVMediaTypeVideo}));
    // Proves that the timer is running, without which the silence after the cancel would mean
    // nothing.
    nextProgress();

    auto again = call("compressVideo", {item(scratch("clip.mp4"), kReencodeQuality), "u1"});
    EXPECT_EQ(again.code, "CompressVideoNotSuccess");
    EXPECT_EQ(again.message, "Compression for UploadID \"u1\" already started");

    EXPECT_EQ(resolved("compressionCancel", {"u1"}), true);
    // The gate still holds the video at this point, so the promise has to settle without waiting
    // for the remaining samples.
    auto cancelled = scripts->finish(job);
    EXPECT_TRUE(cancelled.resolved);
    EXPECT_EQ(cancelled.value, ScriptValue());
    gate.releaseAll();
    size_t sent = progressEvents().size();
    PlatformClock::advance(1);
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(progressEvents().size(), sent);
    // Cancelling again, or with an id that no job ever had, still answers true, so callers need
    // not know whether the job is running.
    EXPECT_EQ(resolved("compressionCancel", {"u1"}), true);
    EXPECT_EQ(resolved("compressionCancel", {"unknown"}), true);

    // The upload id is free again.
    auto rerun = compressed(scratch("clip.mp4"), kReencodeQuality, "u1");
    EXPECT_TRUE(std::filesystem::exists(rerun["uri"].get<std::string>()));
}

TEST_F(VideoCompressionTest, SourcesThatCannotBeReadCompletelyReject) {
    MediaFixtures::writeClip(scratch("clip.mp4"));
    // The index is at the front, so a file cut in the middle still opens.
    auto size = std::filesystem::file_size(scratch("clip.mp4"));
    std::filesystem::copy_file(scratch("clip.mp4"), scratch("cut.mp4"));
    std::filesystem::resize_file(scratch("cut.mp4"), size / 2);

    struct Case {
        std::string uri;
        ScriptValue quality;
        std::string message;
    };
    // The first case opens and fails while its samples are read, the next three cannot be loaded
    // at all, and the last has a readable source but no bit rates to encode with.
    for (const auto& c :
         {Case{"file://" + scratch("cut.mp4"), kReencodeQuality, "Unable to read the source video"},
          Case{"file://" + scratch("missing.mp4"), kReencodeQuality, "Unable to load the video"},
          Case{"ph://missing.mp4", kReencodeQuality, "Unable to load the video"},
          Case{"http://host/clip.mp4", kReencodeQuality, "Unable to load the video"},
          Case{"file://" + scratch("clip.mp4"),
               {{"id", "CUSTOM"}, {"resolution", 80}},
               "Unable to re-encode without"}}) {
        // Every case reuses "u1", so each rejection must also have freed the id; otherwise the
        // next one would be told that its compression had already started.
        auto settled = call("compressVideo", {{{"uri", c.uri}, {"quality", c.quality}}, "u1"});
        EXPECT_FALSE(settled.resolved) << c.uri;
        EXPECT_EQ(settled.code, "CompressVideoNotSuccess") << c.uri;
        EXPECT_TRUE(settled.message.starts_with(c.message)) << c.uri << ": " << settled.message;
    }
    EXPECT_EQ(compressedFolders(), 0u) << "a job that fails leaves no output folder";
}

// A photo or a sound handed to video compression would come out as a one-frame or a
// blank movie; it is refused before any folder is made.
TEST_F(VideoCompressionTest, ASourceWithoutAVideoTrackIsRefused) {
    ToolMadeMedia::writePicture(scratch("photo.jpg"), 64, 48);
    ToolMadeMedia::writePicture(scratch("photo.png"), 64, 48);
    ToolMadeMedia::writeOpus(scratch("voice.ogg"), 1);
    for (const char* name : {"photo.jpg", "photo.png", "voice.ogg"}) {
        // Both ways of working are tried, because the copying preset must refuse such a source
        // just as the re-encoding one does.
        for (const auto& quality : {kReencodeQuality, ScriptValue{{"id", "ORIGINAL"}}}) {
            auto settled = call("compressVideo", {item(scratch(name), quality), "u1"});
            EXPECT_FALSE(settled.resolved) << name;
            EXPECT_EQ(settled.code, "CompressVideoNotSuccess") << name;
            EXPECT_EQ(settled.message,
                      "Unable to compress \"" + std::string(name) + "\": it has no video track");
        }
    }
    EXPECT_EQ(compressedFolders(), 0u);
}

TEST_F(VideoCompressionTest, APathWithANULIsRefused) {
    MediaFixtures::writeClip(scratch("clip.mp4"));
    // A C string ends at the NUL, so a file call given this text would open clip.mp4, which
    // exists. The refusal therefore has to look at the whole text.
    std::string cut = scratch("clip.mp4") + std::string(1, '\0') + ".txt";
    auto video = call("compressVideo", {item(cut, {{"id", "ORIGINAL"}}), "u1"});
    auto photo = call("compressPhoto", {item(cut, {{"resolution", 10}})});
    EXPECT_EQ(video.code, "CompressVideoNotSuccess");
    EXPECT_EQ(photo.code, "CompressPhotoNotSuccess");
    EXPECT_EQ(video.message, "Not a file path: the text holds a NUL character");
    // Escaped in a URL, the NUL is refused where the path is read.
    auto escaped = call(
        "compressVideo",
        {{{"uri", "file://" + scratch("clip.mp4") + "%00.txt"}, {"quality", {{"id", "ORIGINAL"}}}}, "u2"});
    EXPECT_FALSE(escaped.resolved);
    EXPECT_EQ(compressedFolders(), 0u);
    auto output = compressed(scratch("clip.mp4"), {{"id", "ORIGINAL"}})["uri"].get<std::string>();
    // Up to the NUL this is a real output, and after it the path climbs out of the folder. The
    // removal must be refused as a whole, so the output has to be there afterwards.
    auto removal = call("compressedRemove", {{{"uri", output + std::string(1, '\0') + "/../.."}}});
    EXPECT_EQ(removal.code, "CompressedRemoveNotAllowed");
    EXPECT_TRUE(std::filesystem::exists(output));
}

// Phones play HEVC tagged "hvc1" and refuse "hev1", which the muxer picks by itself.
TEST_F(VideoCompressionTest, TheOriginalPresetKeepsAnHEVCSourcesTag) {
    ToolMadeMedia::writeClip(scratch("phone.mp4"), {.codec = "libx265", .tag = "hvc1"});
    ToolMadeMedia::writeClip(scratch("phone.mov"), {.codec = "libx265", .tag = "hvc1"});
    // Both containers are tried because the output keeps the source's file name and with it the
    // extension.
    for (const char* name : {"phone.mp4", "phone.mov"}) {
        auto result = compressed(scratch(name), {{"id", "ORIGINAL"}});
        auto facts = probe(result["uri"].get<std::string>());
        const auto* video = streamOf(facts, "hevc");
        ASSERT_TRUE(video) << name;
        EXPECT_EQ(video->tag, "hvc1") << name;
        const auto* audio = streamOf(facts, "aac");
        ASSERT_TRUE(audio) << name;
        EXPECT_EQ(audio->tag, "mp4a") << name;
    }
}

// A job that does not end with its result leaves nothing behind, wherever it is stopped:
// on the first sample, partway, on the last one, in each of the three paths.
TEST_F(VideoCompressionTest, ACancelledJobLeavesNoFolderWhereverItStops) {
    MediaFixtures::writeClip(scratch("clip.mp4"), {.seconds = 2});
    // The three qualities stand for the three paths: re-encoding at custom settings, copying, and
    // a preset that sets its own size.
    for (const auto& quality :
         {kReencodeQuality, ScriptValue{{"id", "ORIGINAL"}}, ScriptValue{{"id", "LOW"}}}) {
        // Samples lie 0.1 seconds apart in a two-second clip, so 0.0 holds the first frame, 0.9
        // one in the middle and 1.9 the last.
        for (double at : {0.0, 0.9, 1.9}) {
            MediaSampleGate gate(at);
            int job = beginCompression(scratch("clip.mp4"), quality, "u1");
            ASSERT_TRUE(gate.waitUntilHeld({AVMediaTypeVideo})) << quality.dump() << " at " << at;
            // The folder exists while the job is held, so the zero after the cancel shows a
            // removal and not a folder that was never made.
            EXPECT_EQ(compressedFolders(), 1u);
            EXPECT_EQ(resolved("compressionCancel", {"u1"}), true);
            auto cancelled = scripts->finish(job);
            EXPECT_TRUE(cancelled.resolved);
            EXPECT_EQ(cancelled.value, ScriptValue()) << quality.dump() << " at " << at;
            EXPECT_EQ(compressedFolders(), 0u) << "once the promise settles";
            gate.releaseAll();
            NSRunLoop::mainRunLoop().runUntilIdle();
            // Counted once more because the held job only now runs on, and could still write after
            // its promise has settled.
            EXPECT_EQ(compressedFolders(), 0u)
                << quality.dump() << " at " << at << ", after the job wound down";
        }
    }
}

// A cancel that lands at whatever point the job has reached (often as it finishes):
// either the promise got the file, or nothing is left.
TEST_F(VideoCompressionTest, ACancelAtAnyMomentLeavesTheFileOnlyWithTheResult) {
    MediaFixtures::writeClip(scratch("clip.mp4"), {.seconds = 0.3});
    for (const auto& quality : {kReencodeQuality, ScriptValue{{"id", "ORIGINAL"}}}) {
        // No gate is used, so the cancel lands wherever the job happens to be; repeating it gives
        // different moments a chance to occur.
        for (int round = 0; round < 8; ++round) {
            int job = beginCompression(scratch("clip.mp4"), quality, "u1");
            EXPECT_EQ(resolved("compressionCancel", {"u1"}), true);
            auto settled = scripts->finish(job);
            NSRunLoop::mainRunLoop().runUntilIdle();
            ASSERT_TRUE(settled.resolved) << settled.message;
            // Null means that the cancel won. Otherwise the job had finished first, and the file
            // now belongs to the caller.
            if (settled.value.is_null()) {
                EXPECT_EQ(compressedFolders(), 0u) << quality.dump() << " round " << round;
            } else {
                std::string output = settled.value["uri"];
                EXPECT_GT(std::filesystem::file_size(output), 0u);
                // Removes the output so that the folder count of a later cancelled round starts
                // from zero.
                EXPECT_EQ(resolved("compressedRemove", {{{"uri", output}}}), true);
            }
        }
    }
}

TEST_F(VideoCompressionTest, AWriteThatFailsPartwayRejectsAndLeavesNoFile) {
    // Noise compresses badly, which keeps the file large: three seconds at 800000 bits per second
    // come to about 300 KB, far above the limit of 24 KB set below. The clip is written before the
    // limit applies.
    MediaFixtures::writeClip(scratch("clip.mp4"), {.seconds = 3, .videoBitRate = 800000, .noise = true});
    ScriptValue quality = kReencodeQuality;
    quality["resolution"] = 160;
    quality["videoBitRate"] = 800000;
    ModuleHost::Settled reencoded, copied;
    {
        // The limit ends with this block, so only the two jobs run under it.
        FileSizeLimit limit(24 * 1024);
        reencoded = call("compressVideo", {item(scratch("clip.mp4"), quality), "u1"});
        copied = call("compressVideo", {item(scratch("clip.mp4"), {{"id", "ORIGINAL"}}), "u2"});
    }

    EXPECT_FALSE(reencoded.resolved);
    EXPECT_EQ(reencoded.code, "CompressVideoNotSuccess");
    EXPECT_TRUE(reencoded.message.starts_with("Unable to write the compressed video")) << reencoded.message;
    // The copy fails, falls back to re-encoding, which fails in turn.
    EXPECT_FALSE(copied.resolved);
    EXPECT_EQ(copied.code, "CompressVideoNotSuccess");
    std::error_code ec;
    // With the error code passed in, a documents folder that does not exist gives an empty walk
    // instead of an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents(), ec))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was left behind";
    EXPECT_EQ(compressedFolders(), 0u);
}

TEST_F(VideoCompressionTest, TwoUploadIdsRunAlongside) {
    MediaFixtures::writeClip(scratch("a.mp4"), {.seconds = 0.5});
    MediaFixtures::writeClip(scratch("b.mp4"), {.seconds = 0.5});
    // Both jobs are begun before either is waited for, one re-encoding and one copying, so neither
    // may depend on the other having ended.
    int first = beginCompression(scratch("a.mp4"), kReencodeQuality, "a");
    int second = beginCompression(scratch("b.mp4"), {{"id", "ORIGINAL"}}, "b");
    auto a = scripts->finish(first);
    auto b = scripts->finish(second);
    ASSERT_TRUE(a.resolved && b.resolved) << a.message << b.message;
    EXPECT_EQ(a.value["name"], "a.mp4");
    EXPECT_EQ(b.value["name"], "b.mp4");
    // The file names differ anyway, so the folders are compared to show that each job got one of
    // its own.
    EXPECT_NE(std::filesystem::path(a.value["uri"].get<std::string>()).parent_path(),
              std::filesystem::path(b.value["uri"].get<std::string>()).parent_path());
}

}  // namespace
