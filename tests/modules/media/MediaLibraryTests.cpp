/*
 * Exercises the media module's library calls against real files placed in the library directory.
 * Photos get their order from the EXIF date they are written with, and the tests then ask for
 * albums, pages, existence and video URLs through the script bridge and compare the answers. The
 * photo library and its authorization are shared state that the tests set before they call. The
 * last test also replaces the running instance and checks that change events still arrive.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>

#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "support/ToolMadeMedia.h"
#include "support/runtime/TestHost.h"
#include "tests/modules/media/MediaModuleFixture.h"

namespace {

class MediaLibraryTest : public MediaModuleTest {
protected:
    // A photo of the library made at the given EXIF date (UTC).
    void addPhoto(const std::string& relative, const std::string& date, size_t width = 40, size_t height = 30,
                  int orientation = 1) {
        // The folder part of the relative path becomes the album, so it has to exist before the
        // JPEG is written.
        std::filesystem::create_directories(std::filesystem::path(library(relative)).parent_path());
        CGImageMetadata metadata;
        metadata.dateTimeOriginal = date;
        metadata.orientation = orientation;
        MediaFixtures::writeJPEG(library(relative), width, height, metadata);
    }
    std::vector<std::string> uris(const ScriptValue& items) {
        std::vector<std::string> list;
        for (const auto& item : items) list.push_back(item["uri"]);
        return list;
    }
    ScriptValue page(const ScriptValue& config) { return resolved("getPhotos", {config}); }
};

using Uris = std::vector<std::string>;

TEST_F(MediaLibraryTest, AlbumsListTheAllItemsEntryThenEachNonEmptyAlbumWithItsNewestItem) {
    addPhoto("old.jpg", "2024:01:01 10:00:00");
    addPhoto("Holidays/beach.jpg", "2024:03:01 10:00:00");
    addPhoto("Holidays/hotel.jpg", "2024:02:01 10:00:00");
    std::filesystem::create_directories(library("Empty"));
    MediaFixtures::writeClip(library("Clips/run.mp4"), {.seconds = 1});

    // Capitals in "Photos" and the small letters of "videos" further down are both accepted.
    // Neither the empty folder nor the one holding only a video is listed here.
    auto photos = resolved("getAlbums", {{{"mediaType", "Photos"}}});
    EXPECT_EQ(photos["hasLimitedAccess"], false);
    ASSERT_EQ(photos["albums"].size(), 2u) << photos.dump();
    auto all = photos["albums"][0];
    EXPECT_EQ(all["id"], "__ALBUM_ALL_ID__");
    EXPECT_FALSE(all.contains("title"));
    EXPECT_EQ(all["count"], 3);
    EXPECT_EQ(all["preview"]["uri"], "ph://Holidays/beach.jpg");
    // The whole map is compared, so an additional key fails too. Both previews are equal because
    // beach.jpg, from March, is the newest photo of the album and of the whole library.
    EXPECT_EQ(
        photos["albums"][1],
        ScriptValue(
            {{"id", "album:Holidays"}, {"title", "Holidays"}, {"count", 2}, {"preview", all["preview"]}}));

    auto videos = resolved("getAlbums", {{{"mediaType", "videos"}}});
    ASSERT_EQ(videos["albums"].size(), 2u) << videos.dump();
    EXPECT_EQ(videos["albums"][0]["count"], 1);
    EXPECT_EQ(videos["albums"][1]["title"], "Clips");

    // An unknown media type counts every item.
    EXPECT_EQ(resolved("getAlbums", {{{"mediaType", "gifs"}}})["albums"][0]["count"], 4);

    // The file is removed without reloading the library, yet the next answer has to reflect it.
    // With no video left even the entry for all items disappears.
    std::filesystem::remove(library("Clips/run.mp4"));
    EXPECT_EQ(resolved("getAlbums", {{{"mediaType", "videos"}}})["albums"], ScriptValue::array());
}

TEST_F(MediaLibraryTest, ItemMapsGiveTheUprightSizeTheFileAndTheKind) {
    // Orientation 6 is a quarter turn, so the stored 40x30 pixels have to be reported as 30x40.
    addPhoto("Holidays/turned.jpg", "2024:03:01 10:00:00", 40, 30, 6);
    MediaFixtures::writeClip(library("clip.mp4"), {.width = 64, .height = 48, .seconds = 1});
    PHPhotoLibrary::sharedPhotoLibrary()->setMediaSubtypes("Holidays/turned.jpg", 8);

    auto items = page({{"albumId", "__ALBUM_ALL_ID__"}})["items"];
    ASSERT_EQ(items.size(), 2u) << items.dump();
    // The items are told apart by media type, 1 for a photo and 2 for a video, so the test doesn't
    // depend on their order.
    auto photo = items[0]["mediaType"] == 1 ? items[0] : items[1];
    auto video = items[0]["mediaType"] == 2 ? items[0] : items[1];
    EXPECT_EQ(photo, ScriptValue({{"uri", "ph://Holidays/turned.jpg"},
                                  {"width", 30},
                                  {"height", 40},
                                  {"size", std::filesystem::file_size(library("Holidays/turned.jpg"))},
                                  {"name", "turned.jpg"},
                                  {"mediaType", 1},
                                  {"mediaSubType", 8},
                                  {"duration", 0.0}}));
    EXPECT_EQ(video["uri"], "ph://clip.mp4");
    EXPECT_EQ(video["width"], 64);
    EXPECT_EQ(video["height"], 48);
    EXPECT_NEAR(video["duration"].get<double>(), 1.0, 0.1);
    EXPECT_EQ(video["size"], std::filesystem::file_size(library("clip.mp4")));

    // "photos" leaves out exactly the subtype value 64, not every value with its bit.
    PHPhotoLibrary::sharedPhotoLibrary()->setMediaSubtypes("Holidays/turned.jpg", 64);
    EXPECT_EQ(page({{"albumId", "__ALBUM_ALL_ID__"}, {"mediaType", "photos"}})["items"],
              ScriptValue::array());
    // 64 | 8 is 72, which differs from 64, so the photo is listed again.
    PHPhotoLibrary::sharedPhotoLibrary()->setMediaSubtypes("Holidays/turned.jpg", 64 | 8);
    EXPECT_EQ(page({{"albumId", "__ALBUM_ALL_ID__"}, {"mediaType", "photos"}})["items"].size(), 1u);
}

TEST_F(MediaLibraryTest, PagesFollowTheCursorWithoutSkippingItemsOfTheSameInstantAndEnd) {
    addPhoto("e.jpg", "2024:05:05 10:00:00");
    addPhoto("d1.jpg", "2024:05:04 10:00:00");
    addPhoto("d2.jpg", "2024:05:04 10:00:00");
    addPhoto("b.jpg", "2024:05:02 10:00:00");
    addPhoto("a.jpg", "2024:05:01 10:00:00");

    // Two asked for: the page takes the other item made at the same instant as its last.
    auto first = page({{"count", 2}, {"albumId", "__ALBUM_ALL_ID__"}});
    // e.jpg and d1.jpg fill the count of 2, and d2.jpg comes along as a third. The cursor is a
    // time, so a page that stopped at d1.jpg would make the next one skip d2.jpg.
    EXPECT_EQ(uris(first["items"]), (Uris{"ph://e.jpg", "ph://d1.jpg", "ph://d2.jpg"}));
    EXPECT_EQ(first["page"]["hasNext"], 1);
    auto second =
        page({{"count", 2}, {"albumId", "__ALBUM_ALL_ID__"}, {"afterCursor", first["page"]["cursor"]}});
    EXPECT_EQ(uris(second["items"]), (Uris{"ph://b.jpg", "ph://a.jpg"}));
    // Exactly two items were left, so a full page alone must not be taken as a sign that more
    // follow.
    EXPECT_EQ(second["page"]["hasNext"], 0);
    EXPECT_EQ(second["page"]["cursor"], 1714557600.0);  // 2024-05-01 10:00 UTC
    auto after =
        page({{"count", 2}, {"albumId", "__ALBUM_ALL_ID__"}, {"afterCursor", second["page"]["cursor"]}});
    EXPECT_EQ(after["items"], ScriptValue::array());
    // An empty page answers a cursor of 0, not the cursor that was passed in.
    EXPECT_EQ(after["page"], ScriptValue({{"hasNext", 0}, {"cursor", 0.0}}));

    // A count of 0 is every item, and nothing is left after it.
    auto everything = page({{"count", 0}, {"albumId", "__ALBUM_ALL_ID__"}});
    EXPECT_EQ(everything["items"].size(), 5u);
    EXPECT_EQ(everything["page"]["hasNext"], 0);
    // An album that does not exist has nothing.
    EXPECT_EQ(page({{"count", 2}, {"albumId", "album:Nowhere"}})["page"],
              ScriptValue({{"hasNext", 0}, {"cursor", 0.0}}));
}

TEST_F(MediaLibraryTest, AnEmptyLibraryEndsPagingAtOnce) {
    for (const auto& count : {ScriptValue(0), ScriptValue(10), ScriptValue()}) {
        ScriptValue config = {{"albumId", "__ALBUM_ALL_ID__"}};
        // The null entry stands for a config without the key, so the default count is tested as
        // well.
        if (!count.is_null())
            config["count"] = count;
        EXPECT_EQ(page(config),
                  ScriptValue({{"items", ScriptValue::array()}, {"page", {{"hasNext", 0}, {"cursor", 0.0}}}}))
            << config.dump();
    }
}

TEST_F(MediaLibraryTest, LimitedAccessShowsOnlyThePickedItemsAndSaysSo) {
    addPhoto("a.jpg", "2024:05:01 10:00:00");
    addPhoto("Holidays/b.jpg", "2024:05:02 10:00:00");
    // Only a.jpg is selected, which leaves the Holidays album with no visible item: it drops out
    // of the album list and its page is empty.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Limited);
    PHPhotoLibrary::setLimitedSelection({"a.jpg"});

    auto albums = resolved("getAlbums", {ScriptValue::object()});
    EXPECT_EQ(albums["hasLimitedAccess"], true);
    ASSERT_EQ(albums["albums"].size(), 1u) << albums.dump();
    EXPECT_EQ(albums["albums"][0]["count"], 1);
    EXPECT_EQ(uris(page({{"albumId", "__ALBUM_ALL_ID__"}})["items"]), (Uris{"ph://a.jpg"}));
    EXPECT_EQ(uris(page({{"albumId", "album:Holidays"}})["items"]), Uris{});

    // Denied access still resolves, with an empty list instead of an error.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Denied);
    EXPECT_EQ(resolved("getAlbums", {ScriptValue::object()})["albums"], ScriptValue::array());
}

TEST_F(MediaLibraryTest, ExistsNeedsABodyAndReadsSizesBeyondFourGigabytes) {
    addPhoto("a.jpg", "2024:05:01 10:00:00");
    std::ofstream(scratch("with space.txt")) << "content";
    // The temporary stream creates the file and closes it at once, leaving it with a length of
    // zero.
    std::ofstream(scratch("empty.txt"));
    // Sparse files: their sizes do not fit 32 bits, nothing is written.
    auto sparse = [&](const std::string& name, off_t size) {
        // The assertions leave only this lambda, so a failure is recorded and the test goes on.
        int fd = ::open(scratch(name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
    };
    // 3000000000 would turn negative in a signed 32-bit number. 4294967296 is 2 to the power 32,
    // whose low 32 bits are all zero, so a shortened size would make that file look empty.
    sparse("three-gigabytes.bin", 3000000000LL);
    sparse("four-gibibytes.bin", 4294967296LL);

    struct Case {
        std::string uri;
        bool exists;
    };
    std::string root = "file://" + sandbox.containerRoot();
    for (const auto& c : {Case{root + "/with%20space.txt", true}, Case{root + "/empty.txt", false},
                          Case{root + "/missing.txt", false}, Case{root + "/three-gigabytes.bin", true},
                          Case{root + "/four-gibibytes.bin", true}, Case{"ph://a.jpg", true},
                          Case{"ph://gone.jpg", false}, Case{"content://media/1", false}}) {
        // Each URI has to resolve, the unsupported content scheme included: it answers false and
        // does not reject.
        EXPECT_EQ(resolved("exists", {{{"uri", c.uri}}}), c.exists) << c.uri;
    }
}

// The peak resident memory of this process in KiB, reset first when `reset`.
long peakResidentKiB(bool reset = false) {
    // On Linux, writing 5 to clear_refs lowers the recorded peak to the current resident size. The
    // stream is a temporary, so the value is flushed before the status file is opened.
    if (reset)
        std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The prefix is six characters long; stol skips the blanks after it and stops at the unit.
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    // Without that line the peak counts as 0.
    return 0;
}

// A phone's library holds videos of gigabytes; whether one is there is answered from the
// file's metadata, not by reading it into memory.
TEST_F(MediaLibraryTest, ExistsOnAGigabyteLibraryVideoKeepsMemoryFlat) {
    ToolMadeMedia::writeClip(library("long.mp4"), {.seconds = 0.5});
    // The recording's index is before its data; what follows the data to a gigabyte is
    // never read by a player, nor stored (a sparse file).
    std::filesystem::resize_file(library("long.mp4"), 1LL << 30);
    // Listing the library first shows that the enlarged file still counts as an item, and keeps
    // the cost of that listing out of the measurement.
    ASSERT_EQ(page({{"albumId", "__ALBUM_ALL_ID__"}})["items"].size(), 1u);

    // The reset makes the baseline the memory in use now, not an earlier peak that could hide the
    // growth.
    long before = peakResidentKiB(true);
    EXPECT_EQ(resolved("exists", {{{"uri", "ph://long.mp4"}}}), true);
    long growth = peakResidentKiB() - before;

    // The limit is 51200 KiB, while holding the whole file would add about 1048576 KiB.
    EXPECT_LT(growth, 50 * 1024) << "KiB";
    // The file stays in the library but can no longer be opened, which must turn the answer to
    // false. The check is skipped when access shows that the process can still read it.
    std::filesystem::permissions(library("long.mp4"), std::filesystem::perms::none);
    if (::access(library("long.mp4").c_str(), R_OK) != 0)  // root reads anything
        EXPECT_EQ(resolved("exists", {{{"uri", "ph://long.mp4"}}}), false) << "an unreadable file";
}

TEST_F(MediaLibraryTest, VideoFileUrlsAnswerTheUriAndKeepNoRequest) {
    auto answer = [&](const std::string& uri) {
        // Clearing the variable first keeps the answer to an earlier URI from satisfying the wait
        // below. The dumped JSON string is also a valid script literal, so quotes in a URI are
        // escaped.
        scripts->evaluate("videoUrlAnswer = undefined; NativeModules.RNMediaManagerV2.getVideoFileUrl(" +
                          ScriptValue(uri).dump() +
                          ", function (r) { videoUrlAnswer = JSON.stringify(r); })");
        // The callback arrives through the main run loop, which therefore has to turn until the
        // answer is there, for 20 seconds at most.
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return scripts->evaluate("typeof videoUrlAnswer === 'string'").get<bool>(); }, 20);
        return ScriptValue::parse(scripts->evaluate("videoUrlAnswer").get<std::string>());
    };
    EXPECT_EQ(answer("ph://a.mp4"), ScriptValue::parse(R"([{"uri":"ph://a.mp4"}])"));
    EXPECT_EQ(answer("file:///tmp/b.mp4"), ScriptValue::parse(R"([{"uri":"file:///tmp/b.mp4"}])"));
    EXPECT_EQ(answer("content://c")[0]["error"]["message"], "Unsupported URI: content://c");
    // The progress is null after the URL was answered, and cancelling a URI with no request behind
    // it has to leave that unchanged.
    EXPECT_EQ(resolved("getProgressForVideoFileUrl", {"ph://a.mp4"}), ScriptValue());
    scripts->evaluate("NativeModules.RNMediaManagerV2.cancelRequestForVideoFileUrl('ph://a.mp4')");
    EXPECT_EQ(resolved("getProgressForVideoFileUrl", {"ph://a.mp4"}), ScriptValue());
}

TEST_F(MediaLibraryTest, LibraryChangesReachTheModuleOfTheCurrentLoadAfterAReload) {
    // This call brings the first load's module into being, so that it is there to hear the change
    // made next.
    resolved("getAlbums", {ScriptValue::object()});
    addPhoto("a.jpg", "2024:05:01 10:00:00");
    PHPhotoLibrary::sharedPhotoLibrary()->reloadFromDisk();
    auto before = waitForEvents(1);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0], ScriptValue({{"name", "deviceMediaChanged"}, {"body", ScriptValue::object()}}));

    // The instance is kept from before the reload so that waitForLoad can tell the new one from
    // it.
    auto loaded = scripts->host()->instance();
    scripts->host()->reload();
    ASSERT_TRUE(TestHost::waitForLoad(scripts->host(), loaded));
    // The new load's module subscribes when it is made (the library is allowed).
    resolved("exists", {{{"uri", "ph://a.jpg"}}});
    addPhoto("b.jpg", "2024:05:02 10:00:00");
    PHPhotoLibrary::sharedPhotoLibrary()->reloadFromDisk();
    auto after = waitForEvents(1);
    // One entry is expected again: the event already taken for the first change must not be
    // counted a second time.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["name"], "deviceMediaChanged");
}

}  // namespace
