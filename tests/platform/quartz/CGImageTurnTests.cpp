/*
 * Turns a two-pixel picture by the transform for each orientation value from 1 to 8 and compares
 * the size and pixels that come out with a table of expected ones.
 */
#include <gtest/gtest.h>

#include "platform/quartz/CGImageTurn.h"

namespace {

// A 2 × 1 picture, red then blue, shown as each EXIF orientation says.
TEST(CGImageTurn, EachEXIFOrientationShowsThePictureUpright) {
    const CGPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    auto image = CGImage::create(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
    struct Case {
        int orientation;
        size_t width, height;
        std::vector<CGPixel> pixels;  // row by row
    };
    // A single row hides vertical flips, so 1 and 4 expect the same pixels, as do 2 and 3. From 5
    // on the sides swap, giving 1 × 2.
    for (const auto& c : {Case{1, 2, 1, {red, blue}}, Case{2, 2, 1, {blue, red}}, Case{3, 2, 1, {blue, red}},
                          Case{4, 2, 1, {red, blue}}, Case{5, 1, 2, {red, blue}}, Case{6, 1, 2, {red, blue}},
                          Case{7, 1, 2, {blue, red}}, Case{8, 1, 2, {blue, red}}}) {
        auto turned = CGImageCreateTurned(image, CGAffineTransformForEXIFOrientation(c.orientation));
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->width(), c.width) << c.orientation;
        EXPECT_EQ(turned->height(), c.height) << c.orientation;
        std::vector<CGPixel> pixels;
        for (size_t y = 0; y < turned->height(); ++y)
            for (size_t x = 0; x < turned->width(); ++x) pixels.push_back(turned->pixelAt(x, y));
        EXPECT_EQ(pixels, c.pixels) << c.orientation;
    }
}

}  // namespace
