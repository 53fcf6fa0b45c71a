/*
 * Writes JPEG and PNG bytes in memory and reads them back through CGImageSource, without touching
 * a file. One test follows EXIF facts through two successive writes to the same JPEG; the other
 * compares what the two encoders keep and cost. The images are built from raw RGBA bytes, so the
 * expected pixel values are known exactly.
 */
#include <gtest/gtest.h>

#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"

namespace {

// Builds an image of two flat halves, split at width / 2; the right half is opaque whatever alpha
// is passed. Colours are scaled by alpha with integer division: at alpha 128 a channel of 200 is
// stored as 200 * 128 / 255 = 100.
CGImageRef imageIOFixtureImage(size_t width, size_t height, uint8_t alphaOfLeftHalf = 255) {
    std::vector<uint8_t> pixels(width * height * 4);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(y * width + x) * 4];
            bool left = x < width / 2;
            uint8_t alpha = left ? alphaOfLeftHalf : 255;
            // Premultiplied: a transparent pixel is all zeros.
            p[0] = alpha ? (left ? 200 : 10) * alpha / 255 : 0;
            p[1] = alpha ? 120 * alpha / 255 : 0;
            p[2] = alpha ? (left ? 10 : 200) * alpha / 255 : 0;
            p[3] = alpha;
        }
    }
    return CGImage::create(width, height, std::move(pixels));
}

TEST(ImageIOMetadata, EXIFFactsSurviveAWriteAndReplaceTheOnesBefore) {
    auto jpeg = CGImageJPEGData(imageIOFixtureImage(32, 16), 0.8);
    ASSERT_TRUE(jpeg);
    CGImageMetadata first;
    first.orientation = 3;
    first.dateTimeOriginal = "2020:01:01 00:00:00";
    auto once = CGImageJPEGDataAddingMetadata(*jpeg, first);
    ASSERT_TRUE(once);

    CGImageMetadata second;
    second.orientation = 6;
    second.dateTimeOriginal = "2024:05:01 10:30:15";
    second.dateTimeDigitized = "2024:05:01 10:30:16";
    // EXIF stores coordinates unsigned with a separate hemisphere letter, so a negative latitude
    // shows that the sign survives the trip.
    second.latitude = -33.8568;
    second.longitude = 151.2153;
    // Starts from the bytes that already carry the first facts. A writer that kept the older block
    // in front would read back orientation 3 and the 2020 date.
    auto twice = CGImageJPEGDataAddingMetadata(*once, second);
    ASSERT_TRUE(twice);

    auto source = CGImageSource::createWithData(*twice);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), CGImageSourceType::JPEG);
    EXPECT_EQ(source->uniformTypeIdentifier(), "public.jpeg");
    EXPECT_EQ(source->pixelWidth(), 32u);
    EXPECT_EQ(source->pixelHeight(), 16u);
    const auto& read = source->metadata();
    EXPECT_EQ(read.orientation, 6);
    EXPECT_EQ(read.dateTimeOriginal, "2024:05:01 10:30:15");
    EXPECT_EQ(read.dateTimeDigitized, "2024:05:01 10:30:16");
    ASSERT_TRUE(read.latitude && read.longitude);
    EXPECT_NEAR(*read.latitude, -33.8568, 1e-6);
    EXPECT_NEAR(*read.longitude, 151.2153, 1e-6);
    auto image = source->createImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 32u);

    // The bytes made first are still untagged and read as default metadata. Bytes that are no JPEG
    // give an empty result.
    EXPECT_EQ(CGImageMetadataFromJPEG(*jpeg), CGImageMetadata{});
    EXPECT_FALSE(CGImageJPEGDataAddingMetadata({1, 2, 3, 4}, second));
}

TEST(ImageIOEncoding, PNGKeepsAlphaAndJPEGQualityTradesBytes) {
    auto png = CGImagePNGRepresentation(imageIOFixtureImage(16, 8, 0));
    ASSERT_TRUE(png);
    auto decoded = CGImageSource::createWithData(*png)->createImage();
    ASSERT_TRUE(decoded);
    // The image is 16 wide, so x = 1 is in the transparent half and x = 12 in the opaque one. PNG
    // is lossless, hence the exact comparison.
    EXPECT_EQ(decoded->pixelAt(1, 1).alpha, 0);
    EXPECT_EQ(decoded->pixelAt(12, 1), (CGPixel{10, 120, 200, 255}));

    // Noise shows the quality: fine detail costs bytes.
    std::vector<uint8_t> noise(64 * 64 * 4);
    // Every fourth byte is alpha and stays 255, so any colour value is valid in premultiplied
    // form.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i * 2654435761u) >> 13);
    auto image = CGImage::create(64, 64, std::move(noise));
    auto low = CGImageJPEGData(image, 0.1), high = CGImageJPEGData(image, 0.95);
    ASSERT_TRUE(low && high);
    // Asks for more than a factor of two, so a quality setting that hardly matters would fail.
    EXPECT_LT(low->size() * 2, high->size());
    EXPECT_FALSE(CGImageSource::createWithData({'G', 'I', 'F', '8'}));
}

}  // namespace
