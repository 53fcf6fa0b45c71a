/*
 * Checks photo compression from the scripts' call to the file on disk, and the removal of such
 * files. A test writes a source into the container or the library, calls compressPhoto with an
 * item holding its address and quality, then decodes the written file instead of relying on the
 * reported numbers alone. Outputs land in numbered folders under Documents, and compressedRemove
 * accepts only a file inside one of them. The sizing rule is also tested by itself, without a
 * device or scripts.
 */
#include <fstream>
#include <regex>

#include "modules/media/Compression/RNVideoCompression.h"
#include "platform/foundation/FileIO.h"
#include "platform/imageio/CGImageSource.h"
#include "support/ToolMadeMedia.h"
#include "tests/modules/media/MediaModuleFixture.h"

namespace {

class PhotoCompressionTest : public MediaModuleTest {
protected:
    ScriptValue fileItem(const std::string& path, ScriptValue quality) {
        return {{"uri", "file://" + path}, {"quality", std::move(quality)}};
    }
    // Null when the file cannot be opened as an image, so callers assert the result before reading
    // pixels.
    static CGImageRef decoded(const std::string& path) {
        auto source = CGImageSource::createWithPath(path);
        return source ? source->createImage() : nullptr;
    }
};

TEST(PhotoCompressionResizeRule, TheLongerSideBecomesTheResolution) {
    struct Case {
        CGSize size;
        float resolution;
        CGSize expected;
    };
    // Both sides are scaled by resolution / longer side: 1920×1080 at 640 is a third, giving
    // 640×360. Smaller pictures are enlarged, as 500×500 at 1000 shows. 1001×333 at 100 would give
    // a height of about 33.27 and comes out as the whole number 33. A resolution of 0 gives an
    // empty size.
    for (const auto& c : {Case{{4000, 3000}, 1000, {1000, 750}}, Case{{3000, 4000}, 1000, {750, 1000}},
                          Case{{500, 500}, 1000, {1000, 1000}}, Case{{1920, 1080}, 640, {640, 360}},
                          Case{{1001, 333}, 100, {100, 33}}, Case{{10, 10}, 0, {0, 0}}}) {
        CGSize size = RNVideoCompression::resize(c.size, c.resolution);
        EXPECT_EQ(size.width, c.expected.width)
            << c.size.width << "×" << c.size.height << " at " << c.resolution;
        EXPECT_EQ(size.height, c.expected.height)
            << c.size.width << "×" << c.size.height << " at " << c.resolution;
    }
}

TEST_F(PhotoCompressionTest, AJPEGIsResizedEncodedAtTheLevelAndWrittenToItsOwnFolder) {
    // Noise compresses badly, so the level has a strong effect on the file size. A plain picture
    // could come out nearly as small at either level.
    MediaFixtures::writeJPEG(scratch("wide.jpeg"), MediaFixtures::noisyImage(400, 300));
    auto small = resolved("compressPhoto",
                          {fileItem(scratch("wide.jpeg"), {{"resolution", 100}, {"compressionLevel", 0.1}})});
    auto fine = resolved("compressPhoto",
                         {fileItem(scratch("wide.jpeg"), {{"resolution", 100}, {"compressionLevel", 1}})});
    for (const auto& result : {small, fine}) {
        // The name keeps the source's stem but takes the extension of the written format, so
        // wide.jpeg becomes wide.jpg.
        EXPECT_EQ(result["name"], "wide.jpg");
        EXPECT_EQ(result["width"], 100.0);
        EXPECT_EQ(result["height"], 75.0);
        std::string path = result["uri"];
        EXPECT_TRUE(std::regex_match(path, std::regex(documents() + "/compressed_[0-9]+/wide\\.jpg")))
            << path;
        EXPECT_EQ(result["size"], std::filesystem::file_size(path));
        auto image = decoded(path);
        ASSERT_TRUE(image) << path;
        EXPECT_EQ(image->width(), 100u);
        EXPECT_EQ(image->height(), 75u);
    }
    // Compressing the same source again must not overwrite the earlier output, although both files
    // have the same name.
    EXPECT_NE(small["uri"], fine["uri"]);
    EXPECT_LT(small["size"].get<size_t>() * 2, fine["size"].get<size_t>());

    // Without a level the photo is encoded at 0.6: between the two.
    auto usual = resolved("compressPhoto", {fileItem(scratch("wide.jpeg"), {{"resolution", 100}})});
    EXPECT_GT(usual["size"], small["size"]);
    EXPECT_LT(usual["size"], fine["size"]);
}

TEST_F(PhotoCompressionTest, APNGKeepsItsTransparencyWhateverTheExtensionsCase) {
    // The extension is in capitals on purpose: if it were not recognised as PNG, the photo would
    // be written as a JPEG, which has no transparency.
    MediaFixtures::writePNGWithTransparentHalf(scratch("Logo.PNG"), 80, 40);
    auto result = resolved("compressPhoto", {fileItem(scratch("Logo.PNG"), {{"resolution", 40}})});
    EXPECT_EQ(result["name"], "Logo.png");
    auto image = decoded(result["uri"]);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 40u);
    ASSERT_EQ(image->height(), 20u);
    // At 40×20 the halves meet at x = 20. Both points lie 4 or 5 pixels from the outer edges, away
    // from the seam where scaling mixes the two halves.
    EXPECT_EQ(image->pixelAt(4, 10).alpha, 0);
    EXPECT_EQ(image->pixelAt(35, 10), (CGPixel{255, 0, 0, 255}));
}

TEST_F(PhotoCompressionTest, ALibraryPhotoIsLoadedUprightAtItsFullSize) {
    CGImageMetadata turned;
    // Stored as 80×40 with a quarter turn, the photo shows as 40×80. At resolution 20 the factor
    // is 20 / 80, giving 10×20; ignoring the turn would give 20×10.
    turned.orientation = 6;
    MediaFixtures::writeJPEG(library("turned.jpg"), 80, 40, turned);
    auto result = resolved(
        "compressPhoto",
        {{{"uri", "ph://turned.jpg"}, {"width", 40}, {"height", 80}, {"quality", {{"resolution", 20}}}}});
    EXPECT_EQ(result["name"], "turned.jpg");
    EXPECT_EQ(result["width"], 10.0);
    EXPECT_EQ(result["height"], 20.0);
}

// What phones save: JPEG, and HEIC, as a file or in the library; each comes out a JPEG.
TEST_F(PhotoCompressionTest, JPEGAndHEICPhotosCompressFromAFileAndFromTheLibrary) {
    ToolMadeMedia::writePicture(scratch("camera.jpg"), 400, 300);
    ToolMadeMedia::writePicture(scratch("camera.heic"), 400, 300);
    ToolMadeMedia::writePicture(library("saved.heic"), 300, 400);
    struct Case {
        ScriptValue item;
        const char* name;
        double width, height;
    };
    // All three pictures have sides in the ratio 4:3, so the longer side of 400 becomes 100 and
    // the other 75. HEIC sources change their extension along with their format.
    for (const auto& c :
         {Case{fileItem(scratch("camera.jpg"), {{"resolution", 100}}), "camera.jpg", 100, 75},
          Case{fileItem(scratch("camera.heic"), {{"resolution", 100}}), "camera.jpg", 100, 75},
          Case{{{"uri", "ph://saved.heic"},
                {"width", 300},
                {"height", 400},
                {"quality", {{"resolution", 100}}}},
               "saved.jpg",
               75,
               100}}) {
        auto result = resolved("compressPhoto", {c.item});
        EXPECT_EQ(result["name"], c.name) << c.item.dump();
        EXPECT_EQ(result["width"], c.width);
        EXPECT_EQ(result["height"], c.height);
        auto written = CGImageSource::createWithPath(result["uri"].get<std::string>());
        ASSERT_TRUE(written) << c.item.dump();
        EXPECT_EQ(written->type(), CGImageSourceType::JPEG);
        auto image = written->createImage();
        ASSERT_TRUE(image);
        // The colours are compared with a threshold because JPEG encoding alters them slightly.
        // Checking two opposite corners, each 5 pixels in, also catches a picture that was turned
        // or mirrored while keeping the right size.
        EXPECT_GT(image->pixelAt(5, 5).blue, 150) << "the blue corner stays top-left";
        EXPECT_GT(image->pixelAt(size_t(c.width) - 5, size_t(c.height) - 5).red, 150);
    }
}

TEST_F(PhotoCompressionTest, ResolutionMinusOneAnswersTheItemAndWritesNothing) {
    // No file is written at this path, so the call can succeed only if it never reads the photo.
    // The extra field shows that the item comes back whole and not rebuilt from known keys.
    ScriptValue item = fileItem(scratch("any.jpg"), {{"resolution", -1}, {"compressionLevel", 0.2}});
    item["extra"] = {1, 2};
    EXPECT_EQ(resolved("compressPhoto", {item}), item);
    EXPECT_EQ(compressedFolders(), 0u);
}

TEST_F(PhotoCompressionTest, PhotosThatCannotBeLoadedOrWrittenReject) {
    MediaFixtures::writeJPEG(scratch("photo.jpg"), 40, 30);
    // A missing file, a missing library item and an unsupported scheme all reject with the same
    // code.
    for (const auto& uri : {"file://" + scratch("missing.jpg"), std::string("ph://missing.jpg"),
                            std::string("http://x/y.jpg")}) {
        auto settled = call("compressPhoto", {{{"uri", uri}, {"quality", {{"resolution", 10}}}}});
        EXPECT_FALSE(settled.resolved) << uri;
        EXPECT_EQ(settled.code, "CompressPhotoNotSuccess") << uri;
    }
    // Documents is a file: the output folder cannot be made.
    std::string folder = documents();
    // Comes last because it takes Documents away for the rest of the test. The source lies outside
    // that folder, so loading still works and only writing can fail.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    auto settled = call("compressPhoto", {fileItem(scratch("photo.jpg"), {{"resolution", 10}})});
    EXPECT_FALSE(settled.resolved) << settled.value.dump();
    EXPECT_EQ(settled.code, "CompressPhotoNotSuccess");
    // The code is the same as for a failed load, so the start of the message is what shows that
    // writing was the step that failed.
    EXPECT_TRUE(settled.message.starts_with("Unable to write the compressed photo")) << settled.message;
}

TEST_F(PhotoCompressionTest, RemovingDeletesOnlyACompressedOutputsFolder) {
    MediaFixtures::writeJPEG(scratch("photo.jpg"), 40, 30);
    std::string output =
        resolved("compressPhoto", {fileItem(scratch("photo.jpg"), {{"resolution", 10}})})["uri"];
    std::filesystem::create_directories(documents() + "/notes");
    std::ofstream(documents() + "/notes/keep.txt") << "keep";
    std::string folder = std::filesystem::path(output).parent_path();

    // Among the refused paths are files elsewhere in Documents, the output folder itself, and the
    // source photo. The one with /../ starts with a valid output folder but leads to
    // notes/keep.txt, so comparing the beginning of the text would not be enough.
    for (const auto& path : {documents() + "/notes/keep.txt", documents() + "/keep.txt", folder,
                             folder + "/../notes/keep.txt", scratch("photo.jpg"), std::string()}) {
        auto settled = call("compressedRemove", {{{"uri", path}}});
        EXPECT_FALSE(settled.resolved) << path;
        EXPECT_EQ(settled.code, "CompressedRemoveNotAllowed") << path;
    }
    // Checked after all the refusals, since a call could reject and still have deleted something.
    EXPECT_TRUE(std::filesystem::exists(documents() + "/notes/keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(output));

    // The item names the file, but its whole numbered folder goes with it, while Documents stays.
    EXPECT_EQ(resolved("compressedRemove", {{{"uri", output}}}), true);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(documents()));
}

}  // namespace
