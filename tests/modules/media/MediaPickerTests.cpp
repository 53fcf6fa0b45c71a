/*
 * Runs the picker module the way the scripts do: a test begins a call, takes the picker that
 * appears on the root controller, picks files or cancels, and checks how the call settles.
 * Presentations, dismissals and loads move on only while finishTransitions advances the clock and
 * runs the main queue, so beginPick and settle do this around the test's own step. The call id
 * joins the two halves, which lets a test keep two picks going at once. Source media is written to
 * the sandbox container, and results are looked for in the temporary folder.
 */
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photosui/PHPickerViewController.h"
#include "tests/modules/media/MediaScreenFixture.h"

namespace {

class MediaPickerTest : public MediaScreenTest {
protected:
    // Starts a pick and answers its call id once the picker is on screen.
    int beginPick(const std::string& method, const std::vector<ScriptValue>& arguments) {
        // The vector becomes the list of arguments, so {ScriptValue::array()} means one argument
        // that is an empty filter list, not a call without arguments.
        int id = scripts->begin(RNMediaPicker::kName, method, ScriptValue(arguments));
        finishTransitions();
        return id;
    }
    // Null when nothing is presented or when the presented controller is no picker, so a test
    // asserts the result before relying on it.
    std::shared_ptr<PHPickerViewController> shownPicker() {
        return std::dynamic_pointer_cast<PHPickerViewController>(root->presentedViewController());
    }
    // Lets the picker close and the loads finish, then answers how the pick settled.
    ModuleHost::Settled settle(int id) {
        // One turn may not be enough, since the dismissal and the loads can end in different
        // turns. The limit of ten keeps a pick that does not settle from looping here forever.
        for (int turn = 0; turn < 10 && !scripts->settled(id); ++turn) finishTransitions();
        return scripts->finish(id);
    }
    std::string photo(const std::string& name, size_t width, size_t height, int orientation = 1) {
        // The orientation is only a tag: width and height are the stored pixels. With 6, a quarter
        // turn, a stored 40×30 picture shows as 30×40.
        CGImageMetadata metadata;
        metadata.orientation = orientation;
        MediaFixtures::writeJPEG(scratch(name), width, height, metadata);
        return scratch(name);
    }
    static void expectTemporaryFile(const std::string& path, const std::string& prefix) {
        // parent_path() drops the closing slash that NSTemporaryDirectory() carries, so it is put
        // back before comparing.
        EXPECT_EQ(std::filesystem::path(path).parent_path().string() + "/", NSTemporaryDirectory());
        static const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
        std::string name = std::filesystem::path(path).filename().string();
        ASSERT_TRUE(name.starts_with(prefix)) << name;
        // A UUID text is 32 hex digits and 4 hyphens, hence 36 characters. The assertion on the
        // prefix comes first because substr throws when it starts past the end of the name. What
        // follows the UUID, such as the extension, is not compared.
        EXPECT_TRUE(std::regex_match(name.substr(prefix.size(), 36), uuid)) << name;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // Does no checking of its own: the name must start with the prefix, which expectTemporaryFile
    // establishes beforehand.
    static std::string uuidOf(const std::string& path, const std::string& prefix) {
        return std::filesystem::path(path).filename().string().substr(prefix.size(), 36);
    }
};

TEST_F(MediaPickerTest, ClosingThePickerWithoutPickingRejects) {
    int id = beginPick("pickMedia", {ScriptValue::array()});
    auto picker = shownPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->modalPresentationStyle(), UIModalPresentationStyle::FullScreen);
    EXPECT_EQ(picker->configuration().selectionLimit, 1);
    EXPECT_EQ(picker->configuration().preferredAssetRepresentationMode,
              PHPickerConfigurationAssetRepresentationMode::Current);
    // An empty filter list leaves the filter unset instead of setting one that matches nothing.
    EXPECT_FALSE(picker->configuration().filter);

    picker->cancel();
    auto settled = settle(id);
    EXPECT_FALSE(settled.resolved);
    EXPECT_EQ(settled.code, "E_PICKER_CANCELLED");
    EXPECT_EQ(settled.message, "User cancelled image selection");
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(MediaPickerTest, PickedPhotosBecomeUprightJPEGsInTheTemporaryFolder) {
    int id = beginPick("pickMultipleMedia", {ScriptValue::array(), 5});
    ASSERT_TRUE(shownPicker()->pick({photo("turned.jpg", 40, 30, 6), photo("plain.jpg", 64, 48)}));
    auto settled = settle(id);
    ASSERT_TRUE(settled.resolved) << settled.code;
    ASSERT_EQ(settled.value.size(), 2u) << settled.value.dump();

    // Gathers the paths so that the size check after the loop shows each photo got a file of its
    // own.
    std::set<std::string> uris;
    for (const auto& item : settled.value) {
        SCOPED_TRACE(item.dump());
        std::string uri = item["uri"];
        uris.insert(uri);
        expectTemporaryFile(uri, "picker_image_");
        EXPECT_EQ(item["thumbnailUri"], uri);
        EXPECT_EQ(item["name"], std::filesystem::path(uri).stem().string());
        EXPECT_EQ(item["size"], std::filesystem::file_size(uri));
        EXPECT_EQ(item["duration"], 0);
        EXPECT_EQ(item["type"], "image");
        EXPECT_EQ(item["mimeType"], "image/jpeg");
        EXPECT_EQ(item["mediaType"], "picture");
        // The written file is the picture as it shows.
        auto written = CGImageSource::createWithPath(uri);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->type(), CGImageSourceType::JPEG);
        EXPECT_EQ(double(written->pixelWidth()), item["width"].get<double>());
        EXPECT_EQ(double(written->pixelHeight()), item["height"].get<double>());
        // A file without an orientation tag counts as upright, so both a missing tag and the value
        // 1 pass. The turn must be in the pixels, otherwise a viewer would apply it a second time.
        EXPECT_FALSE(written->metadata().orientation.value_or(1) > 1);
    }
    EXPECT_EQ(uris.size(), 2u);
    // The sizes are compared without regard to order, and a multiset would still keep two equal
    // sizes apart. The 40×30 photo tagged 6 gives {30, 40}; the untagged one stays {64, 48}.
    std::multiset<std::pair<double, double>> sizes;
    for (const auto& item : settled.value)
        sizes.insert({item["width"].get<double>(), item["height"].get<double>()});
    EXPECT_EQ(sizes, (std::multiset<std::pair<double, double>>{{30, 40}, {64, 48}}));
}

TEST_F(MediaPickerTest, APickedVideoIsCopiedWithAnUprightThumbnailOfAtMost300Points) {
    // Stored landscape, shown portrait through a quarter turn.
    std::string source = scratch("portrait.mov");
    // The transform maps (x, y) to (360 - y, x). The far corner (640, 360) lands on (0, 640), so
    // the shown frame is 360 wide and 640 high; without the shift by 360 it would lie at negative
    // x.
    MediaFixtures::writeClip(source, {.width = 640,
                                      .height = 360,
                                      .seconds = 2.5,
                                      .audio = false,
                                      .transform = CGAffineTransformMake(0, 1, -1, 0, 360, 0)});
    int id = beginPick("pickMedia", {ScriptValue::array({"VIDEOS"})});
    ASSERT_TRUE(shownPicker()->pick({source}));
    auto settled = settle(id);
    ASSERT_TRUE(settled.resolved) << settled.code;
    ASSERT_EQ(settled.value.size(), 1u);
    auto item = settled.value[0];
    std::string uri = item["uri"];
    expectTemporaryFile(uri, "picker_video_");
    EXPECT_TRUE(uri.ends_with(".mov"));
    EXPECT_EQ(item["width"], 360.0);
    EXPECT_EQ(item["height"], 640.0);
    // The duration is in milliseconds: 2.5 seconds give 2500.
    EXPECT_EQ(item["duration"], 2500);
    EXPECT_EQ(item["size"], std::filesystem::file_size(source));
    EXPECT_EQ(item["name"], std::filesystem::path(uri).stem().string());
    EXPECT_EQ(item["type"], "video");
    EXPECT_EQ(item["mimeType"], "video/quicktime");
    EXPECT_EQ(item["mediaType"], "video");
    // The movie must arrive byte for byte. Equal sizes alone would not rule out a changed or
    // re-encoded file.
    std::vector<uint8_t> copied, original;
    ASSERT_TRUE(fileio::readFile(uri, copied, nullptr));
    ASSERT_TRUE(fileio::readFile(source, original, nullptr));
    EXPECT_TRUE(copied == original);

    std::string thumbnail = item["thumbnailUri"];
    expectTemporaryFile(thumbnail, "picker_thumb_");
    // Both files of one video carry the same UUID, which is what ties a thumbnail to its movie.
    EXPECT_EQ(uuidOf(thumbnail, "picker_thumb_"), uuidOf(uri, "picker_video_"));
    auto frame = CGImageSource::createWithPath(thumbnail);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->type(), CGImageSourceType::JPEG);
    EXPECT_EQ(frame->pixelHeight(), 300u);
    // The longer side is brought to 300, so the width is 300 × 360 / 640 = 168.75. The tolerance
    // of 1 accepts rounding to either 168 or 169.
    EXPECT_NEAR(double(frame->pixelWidth()), 300.0 * 360 / 640, 1);

    // The picker's own hand-over copy is gone; only the module's files stay.
    for (const auto& entry : std::filesystem::directory_iterator(NSTemporaryDirectory())) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.starts_with("picker_")) << name;
    }
}

TEST_F(MediaPickerTest, FiltersDecideWhatThePickerOffers) {
    std::string still = photo("still.jpg", 8, 8);
    std::string clip = scratch("clip.mov");
    MediaFixtures::writeClip(clip, {.width = 32, .height = 32, .seconds = 0.2, .audio = false});
    // The two flags say whether the picker should offer the photo and the movie. Naming both
    // kinds, or none that is recognised, offers both.
    struct Case {
        ScriptValue filters;
        bool photos, videos;
    } cases[] = {
        {ScriptValue::array({"IMAGES"}), true, false},
        {ScriptValue::array({"VIDEOS"}), false, true},
        {ScriptValue::array({"VIDEOS", "IMAGES"}), true, true},
        {ScriptValue::array(), true, true},
        // Compared exactly; other texts are ignored.
        {ScriptValue::array({"images", "GIFS"}), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters.dump());
        int id = beginPick("pickMedia", {c.filters});
        auto picker = shownPicker();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->offers(still), c.photos);
        EXPECT_EQ(picker->offers(clip), c.videos);
        // Each picker is closed and its call settled before the next case, because a new pick
        // would otherwise cancel the open one and blur which case failed.
        picker->cancel();
        EXPECT_EQ(settle(id).code, "E_PICKER_CANCELLED");
    }
}

TEST_F(MediaPickerTest, ItemsThatAreNeitherPhotoNorMovieOrFailToLoadAreLeftOut) {
    std::string text = scratch("notes.txt");
    std::ofstream(text) << "not media";
    std::string damaged = scratch("damaged.jpg");
    // Begins with the bytes of a JPEG but holds no picture, so it fails when loaded, unlike the
    // text file, which is of the wrong kind.
    std::ofstream(damaged) << "\xFF\xD8\xFF not really a JPEG";
    std::string good = photo("good.jpg", 20, 10);

    // A limit of 0 does not mean that nothing may be picked: two files are accepted here and three
    // below.
    int only = beginPick("pickMultipleMedia", {ScriptValue::array(), 0});
    ASSERT_TRUE(shownPicker()->pick({text, damaged}));
    auto none = settle(only);
    ASSERT_TRUE(none.resolved) << none.code;
    // A confirmed pick with nothing usable resolves with an empty list. Only closing the picker
    // without picking counts as cancelled.
    EXPECT_EQ(none.value, ScriptValue::array());

    int mixed = beginPick("pickMultipleMedia", {ScriptValue::array(), 0});
    ASSERT_TRUE(shownPicker()->pick({text, good, damaged}));
    auto one = settle(mixed);
    ASSERT_TRUE(one.resolved);
    ASSERT_EQ(one.value.size(), 1u);
    EXPECT_EQ(one.value[0]["width"], 20.0);
}

TEST_F(MediaPickerTest, ASecondPickWhileOneIsOpenCancelsTheFirst) {
    std::string still = photo("still.jpg", 12, 12);
    int first = beginPick("pickMedia", {ScriptValue::array()});
    auto firstPicker = shownPicker();
    ASSERT_TRUE(firstPicker);
    // beginPick runs the transitions, so by the time it returns the first picker has been replaced
    // on screen by the second.
    int second = beginPick("pickMultipleMedia", {ScriptValue::array({"IMAGES"}), 2});

    auto cancelled = settle(first);
    EXPECT_FALSE(cancelled.resolved);
    EXPECT_EQ(cancelled.code, "E_PICKER_CANCELLED");
    auto secondPicker = shownPicker();
    ASSERT_TRUE(secondPicker);
    EXPECT_NE(secondPicker, firstPicker);
    EXPECT_FALSE(firstPicker->pick({still}));  // closed

    // The same file counts once for each time it is picked, so three copies exceed the limit. A
    // refused pick leaves the picker open, and the valid pick after it still goes through and
    // yields two items.
    EXPECT_FALSE(secondPicker->pick({still, still, still}));  // over the limit of 2
    ASSERT_TRUE(secondPicker->pick({still, still}));
    auto picked = settle(second);
    ASSERT_TRUE(picked.resolved) << picked.code;
    EXPECT_EQ(picked.value.size(), 2u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(MediaPickerTest, APickStartedWhileAnotherLoadsKeepsItsOwnPromise) {
    std::string still = photo("still.jpg", 12, 12);
    int first = beginPick("pickMedia", {ScriptValue::array()});
    ASSERT_TRUE(shownPicker()->pick({still}));
    // Before the first picker's dismissal ends, the scripts ask again.
    int second =
        scripts->begin(RNMediaPicker::kName, "pickMedia", ScriptValue::array({ScriptValue::array()}));
    // The second call was begun without finishTransitions, so the first picker was still closing
    // then. The turns inside settle finish the first load and bring up the second picker.
    auto picked = settle(first);
    ASSERT_TRUE(picked.resolved) << picked.code;
    EXPECT_EQ(picked.value.size(), 1u);
    // The first result must settle only its own call. Sharing one pending promise would resolve
    // this one too or leave the first hanging.
    EXPECT_FALSE(scripts->settled(second));
    ASSERT_TRUE(shownPicker());
    shownPicker()->cancel();
    EXPECT_EQ(settle(second).code, "E_PICKER_CANCELLED");
}

TEST_F(MediaPickerTest, WithoutAControllerToPresentOnThePickRejects) {
    // Removes the only controller the picker could be presented on. beginPick still works, as it
    // does not look at what is on screen.
    window->setRootViewController(nullptr);
    auto settled = settle(beginPick("pickMedia", {ScriptValue::array()}));
    EXPECT_EQ(settled.code, "E_NO_TOP_VC");
    EXPECT_EQ(settled.message, "Could not find top view controller");
}

}  // namespace
