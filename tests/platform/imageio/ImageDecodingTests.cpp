/*
 * Checks that pictures written by an outside tool come back through CGImageSource with the right
 * type, size and colours. A parameterised test runs the same steps for JPEG, PNG and HEIC files;
 * separate tests cover a sideways JPEG and input that must give no image. Every test writes its
 * own 60 × 40 picture into a temporary folder, reads it by path or as bytes, and samples pixels
 * well away from the edges and colour borders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/FileIO.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "support/TempDirectory.h"
#include "support/ToolMadeMedia.h"

namespace {

const CGPixel kPictureRed{200, 30, 30, 255};
const CGPixel kPictureBlue{30, 30, 200, 255};

// Lossy formats move colours a little; a turn or a swap moves them all the way.
::testing::AssertionResult looksLike(const CGPixel& pixel, const CGPixel& expected) {
    // Takes ints, so a difference of two bytes can go negative before abs. Exactly 24 still
    // passes. The two picture colours lie 170 apart in red and in blue, far beyond that.
    auto off = [](int a, int b) { return std::abs(a - b) > 24; };
    if (off(pixel.red, expected.red) || off(pixel.green, expected.green) || off(pixel.blue, expected.blue) ||
        pixel.alpha != expected.alpha)
        return ::testing::AssertionFailure() << "pixel " << int(pixel.red) << "," << int(pixel.green) << ","
                                             << int(pixel.blue) << "," << int(pixel.alpha);
    return ::testing::AssertionSuccess();
}

struct FormatCase {
    const char* extension;
    CGImageSourceType type;
    const char* uniformType;
};

class ImageDecoding : public testing::TestWithParam<FormatCase> {};

TEST_P(ImageDecoding, ReadsThePictureAToolWrote) {
    TempDirectory dir;
    std::string path = dir.join(std::string("picture.") + GetParam().extension);
    // Unequal sides, so a picture turned by a quarter already fails the size checks.
    ToolMadeMedia::writePicture(path, 60, 40);

    auto source = CGImageSource::createWithPath(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), GetParam().type);
    EXPECT_EQ(source->uniformTypeIdentifier(), GetParam().uniformType);
    EXPECT_EQ(source->pixelWidth(), 60u);
    EXPECT_EQ(source->pixelHeight(), 40u);
    auto image = source->createUprightImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 60u);
    ASSERT_EQ(image->height(), 40u);
    // Blue shows at the top left, red at the bottom right and top right. The third sample rules
    // out a mirrored picture, which would have blue there.
    EXPECT_TRUE(looksLike(image->pixelAt(5, 5), kPictureBlue));
    EXPECT_TRUE(looksLike(image->pixelAt(54, 34), kPictureRed));
    EXPECT_TRUE(looksLike(image->pixelAt(54, 5), kPictureRed));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageDecoding,
                         testing::Values(FormatCase{"jpg", CGImageSourceType::JPEG, "public.jpeg"},
                                         FormatCase{"png", CGImageSourceType::PNG, "public.png"},
                                         FormatCase{"heic", CGImageSourceType::HEIC, "public.heic"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// A phone held upright saves its picture sideways with EXIF orientation 6 (turn a quarter
// clockwise to show).
TEST(ImageDecodingOrientation, AJPEGTaggedSixComesOutUpright) {
    TempDirectory dir;
    ToolMadeMedia::writePicture(dir.join("sideways.jpg"), 60, 40);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(fileio::readFile(dir.join("sideways.jpg"), bytes, nullptr));
    CGImageMetadata metadata;
    metadata.orientation = 6;
    auto tagged = CGImageJPEGDataAddingMetadata(bytes, metadata);
    ASSERT_TRUE(tagged);

    auto source = CGImageSource::createWithData(*tagged);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->orientation(), 6);
    EXPECT_EQ(source->uprightWidth(), 40u);
    EXPECT_EQ(source->uprightHeight(), 60u);
    auto image = source->createUprightImage();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 40u);
    ASSERT_EQ(image->height(), 60u);
    // A clockwise quarter turn takes stored (x, y) to (39 - y, x), since the stored height is 40.
    // Stored (5, 5) thus lands on (34, 5), while upright (5, 5) comes from stored (5, 34), which
    // is red.
    EXPECT_TRUE(looksLike(image->pixelAt(34, 5), kPictureBlue)) << "the stored top-left is now top-right";
    EXPECT_TRUE(looksLike(image->pixelAt(5, 5), kPictureRed));
    EXPECT_TRUE(looksLike(image->pixelAt(34, 54), kPictureRed));
}

TEST(ImageDecodingDamage, ATruncatedHEICOrAPipeGivesNoImage) {
    TempDirectory dir;
    ToolMadeMedia::writePicture(dir.join("whole.heic"), 60, 40);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(fileio::readFile(dir.join("whole.heic"), bytes, nullptr));
    // Drops the last third. The refusal may come when the source is made or when it is decoded;
    // the check below accepts both.
    bytes.resize(bytes.size() * 2 / 3);
    auto cut = CGImageSource::createWithData(bytes);
    EXPECT_FALSE(cut && cut->createImage());

    // A script can name a pipe: it is refused at once, not waited on.
    ASSERT_EQ(mkfifo(dir.join("pipe.jpg").c_str(), 0600), 0);
    // Nothing ever opens the other end, so a plain blocking open for reading would hang here.
    EXPECT_FALSE(CGImageSource::createWithPath(dir.join("pipe.jpg")));
}

}  // namespace
