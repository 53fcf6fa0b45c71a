/*
 * Draws small shapes into bitmap contexts, takes an image of the result and compares single
 * pixels, mostly just inside and just outside an expected edge. Sizes are given in points and
 * multiplied by the context's scale, while pixels are read in device units with row 0 at the top.
 * Later tests send images through PNG data and files, and check that unusable sizes, buffers and
 * files give a null image or context.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "platform/quartz/CGContext.h"
#include "support/TempDirectory.h"

namespace {

constexpr CGPixel kRed{255, 0, 0, 255};
constexpr CGPixel kClear{0, 0, 0, 0};
constexpr CGPixel kBlue{0, 0, 255, 255};

// An EXPECT is used because ASSERT cannot return from a function with a result. If encoding fails,
// decoding the empty data gives a null image for the caller to notice.
CGImageRef roundTrip(const CGImageRef& image) {
    std::vector<uint8_t> png = CGImagePNGData(image);
    EXPECT_FALSE(png.empty());
    return CGImageCreateWithPNGData(png);
}

TEST(Drawing, RedRectAtScaleTwoSurvivesPNGRoundTrip) {
    auto context = CGBitmapContext::create({10, 8}, 2);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->pixelWidth(), 20u);
    EXPECT_EQ(context->pixelHeight(), 16u);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->fillRect(CGRectMake(2, 1, 5, 3));  // pixels x 4..13, y 2..7

    CGImageRef decoded = roundTrip(context->makeImage());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 20u);
    EXPECT_EQ(decoded->height(), 16u);
    struct Probe {
        size_t x, y;
        CGPixel expected;
    };
    // The first two probes are opposite corners of the filled area. The clear ones at x 3 and 14
    // and y 1 and 8 lie one pixel beyond each edge, so an error of one pixel shows.
    for (const Probe& probe : std::vector<Probe>{{4, 2, kRed},
                                                 {13, 7, kRed},
                                                 {8, 5, kRed},
                                                 {3, 2, kClear},
                                                 {14, 7, kClear},
                                                 {4, 1, kClear},
                                                 {4, 8, kClear},
                                                 {0, 0, kClear},
                                                 {19, 15, kClear}}) {
        EXPECT_EQ(decoded->pixelAt(probe.x, probe.y), probe.expected) << probe.x << "," << probe.y;
    }
}

TEST(Drawing, TranslucentColourIsStoredPremultiplied) {
    auto context = CGBitmapContext::create({2, 2}, 1);
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 0.5));
    context->fillRect(CGRectMake(0, 0, 2, 2));
    CGPixel p = roundTrip(context->makeImage())->pixelAt(1, 1);
    EXPECT_EQ(p.red, 0);
    // Full blue times alpha 0.5 is 127.5, so 127 or 128 will do; a colour stored without
    // premultiplying would read 255.
    EXPECT_NEAR(p.blue, 128, 1);
    EXPECT_NEAR(p.alpha, 128, 1);
}

TEST(Drawing, RoundedRectClipLeavesCornersTransparent) {
    auto context = CGBitmapContext::create({30, 30}, 2);
    // A radius of half the side makes the clip a circle, 30 pixels in radius around (30, 30) at
    // scale 2.
    context->addRoundedRect(CGRectMake(0, 0, 30, 30), 15);
    context->clip();
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->fillRect(CGRectMake(0, 0, 30, 30));
    CGImageRef image = context->makeImage();
    // Pixel (5, 5) has its centre 24.5 from the middle on both axes, about 34.6 away and so
    // outside the radius of 30.
    for (auto [x, y] : std::vector<std::pair<size_t, size_t>>{{0, 0}, {59, 0}, {0, 59}, {59, 59}, {5, 5}})
        EXPECT_EQ(image->pixelAt(x, y).alpha, 0) << x << "," << y;
    for (auto [x, y] : std::vector<std::pair<size_t, size_t>>{{30, 30}, {30, 1}, {1, 30}, {58, 30}})
        EXPECT_EQ(image->pixelAt(x, y), kRed) << x << "," << y;
}

TEST(Drawing, SaveRestoreBringsBackClipColourAndCTM) {
    auto context = CGBitmapContext::create({10, 10}, 1);
    CGAffineTransform before = context->getCTM();
    context->saveGState();
    context->clipToRect(CGRectMake(0, 0, 5, 5));
    context->translateCTM(3, 0);
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
    context->restoreGState();
    EXPECT_EQ(context->getCTM(), before);
    EXPECT_EQ(context->fillColor(), kCGColorBlack);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->fillRect(CGRectMake(0, 0, 10, 10));
    // This pixel is outside the 5 × 5 clip set after the save, so it turns red just when the clip
    // has been undone.
    EXPECT_EQ(context->makeImage()->pixelAt(9, 9), kRed);
    context->restoreGState();  // unmatched: harmless
}

TEST(Drawing, CTMAppliesToLaterDrawingAndFollowsConcatOrder) {
    auto context = CGBitmapContext::create({20, 20}, 1);
    context->translateCTM(10, 0);
    context->scaleCTM(2, 2);  // scale acts first, then the translation
    // A point x maps to 2x + 10. In the opposite order the offset would be doubled to 20.
    EXPECT_EQ(context->getCTM(), CGAffineTransformMake(2, 0, 0, 2, 10, 0));
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->fillRect(CGRectMake(0, 0, 2, 2));  // device 10..14
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(10, 0), kRed);
    EXPECT_EQ(image->pixelAt(13, 3), kRed);
    EXPECT_EQ(image->pixelAt(9, 0), kClear);
    EXPECT_EQ(image->pixelAt(14, 0), kClear);
}

TEST(Drawing, SingularCTMDrawsNothingAndRestoreRecovers) {
    auto context = CGBitmapContext::create({4, 4}, 1);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->saveGState();
    // Scaling by zero has no inverse, so no later scale could undo it; the saved state is the way
    // back to a usable matrix.
    context->scaleCTM(0, 1);
    context->fillRect(CGRectMake(0, 0, 4, 4));
    EXPECT_EQ(context->makeImage()->pixelAt(0, 0), kClear);
    context->restoreGState();
    context->fillRect(CGRectMake(0, 0, 4, 4));
    EXPECT_EQ(context->makeImage()->pixelAt(0, 0), kRed);
}

TEST(Drawing, PathObjectReplaysIntoContextAndEvenOddLeavesAHole) {
    auto path = CGPathCreateMutable();
    path->addRect(CGRectMake(0, 0, 10, 10));
    path->addRect(CGRectMake(3, 3, 4, 4));
    auto context = CGBitmapContext::create({10, 10}, 1);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->addPath(CGPathRef(path));
    // Point (5, 5) is inside both rectangles, an even count, so it stays empty; (1, 1) is inside
    // one and is filled. Filling also uses up the context's current path.
    context->eoFillPath();
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(1, 1), kRed);
    EXPECT_EQ(image->pixelAt(5, 5), kClear);
    EXPECT_TRUE(context->isPathEmpty());
}

TEST(Drawing, FillRectKeepsTheCurrentPath) {
    auto context = CGBitmapContext::create({10, 10}, 1);
    context->addRect(CGRectMake(0, 0, 2, 2));
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
    context->fillRect(CGRectMake(5, 5, 5, 5));
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    // Fills the 2 × 2 rectangle added before fillRect, in the colour set now, not the one current
    // when the path was built.
    context->fillPath();
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(1, 1), kRed);
    EXPECT_EQ(image->pixelAt(7, 7), kBlue);
    EXPECT_EQ(image->pixelAt(3, 3), kClear);
}

TEST(Drawing, ArcAndStroke) {
    auto context = CGBitmapContext::create({20, 20}, 1);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->addArc(10, 10, 8, 0, 2 * M_PI, false);
    context->fillPath();
    context->setStrokeColor(CGColorCreateSRGB(0, 0, 1, 1));
    // A width of 2 centred on y = 1 covers y 0 to 2, which is exactly pixel rows 0 and 1. The
    // circle's top is at y = 2, so the two shapes meet without overlapping.
    context->setLineWidth(2);
    context->moveToPoint(0, 1);
    context->addLineToPoint(20, 1);
    context->strokePath();
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(10, 10), kRed);
    EXPECT_EQ(image->pixelAt(0, 19).alpha, 0);  // outside the circle
    EXPECT_EQ(image->pixelAt(10, 0), kBlue);
    EXPECT_EQ(image->pixelAt(10, 1), kBlue);
    EXPECT_EQ(image->pixelAt(0, 5), kClear);
}

TEST(Drawing, ImageDrawnStretchedAndUpright) {
    // 2×2 source: red top row, blue bottom row.
    std::vector<uint8_t> data = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    CGImageRef source = CGImage::create(2, 2, data);
    ASSERT_TRUE(source);
    auto context = CGBitmapContext::create({8, 8}, 1);
    // Each source pixel grows to 2 × 2, filling pixels 2 to 5. The probes read rows 2 and 5 and
    // leave the middle ones, where smoothing could mix red and blue.
    context->drawImage(CGRectMake(2, 2, 4, 4), source);
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(2, 2), kRed);
    EXPECT_EQ(image->pixelAt(5, 2), kRed);
    EXPECT_EQ(image->pixelAt(2, 5), kBlue);
    EXPECT_EQ(image->pixelAt(1, 2), kClear);
    EXPECT_EQ(image->pixelAt(6, 6), kClear);
}

TEST(Drawing, MaskClipTintsOnlyWhereTheMaskIsOpaque) {
    // Template drawing: the mask's left column is opaque, its right column clear.
    std::vector<uint8_t> data = {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0};
    CGImageRef mask = CGImage::create(2, 2, data);
    auto context = CGBitmapContext::create({4, 4}, 2);
    // The mask's two columns stretch over 8 pixels: 0 to 3 opaque, 4 to 7 clear. The probes stay
    // away from the boundary at 4.
    context->clipToMask(CGRectMake(0, 0, 4, 4), mask);
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
    context->fillRect(CGRectMake(0, 0, 4, 4));
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(0, 0), kBlue);
    EXPECT_EQ(image->pixelAt(1, 7), kBlue);
    EXPECT_EQ(image->pixelAt(6, 0), kClear);
    EXPECT_EQ(image->pixelAt(7, 7), kClear);
}

TEST(Drawing, SourceInBlendStaysInsideTheShape) {
    auto context = CGBitmapContext::create({10, 10}, 1);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->fillRect(CGRectMake(0, 0, 10, 10));
    // Source-in keeps the new colour in proportion to the alpha already there, full here. Applied
    // to the whole surface it would also clear what lies outside the source, hence the probe at x
    // = 7.
    context->setBlendMode(kCGBlendModeSourceIn);
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
    context->fillRect(CGRectMake(0, 0, 5, 10));
    CGImageRef image = context->makeImage();
    EXPECT_EQ(image->pixelAt(2, 2), kBlue);
    EXPECT_EQ(image->pixelAt(7, 2), kRed);  // untouched outside the rectangle
}

TEST(Drawing, OpaqueContextStartsBlack) {
    auto context = CGBitmapContext::create({1, 1}, 3, true);
    EXPECT_EQ(context->makeImage()->pixelAt(2, 2), (CGPixel{0, 0, 0, 255}));
}

TEST(Drawing, UnusableContextSizesAreRefused) {
    EXPECT_FALSE(CGBitmapContext::create({0, 10}, 1));
    EXPECT_FALSE(CGBitmapContext::create({10, 10}, 0));
    EXPECT_FALSE(CGBitmapContext::create({NAN, 10}, 1));
    // One side that is too long is enough for refusal, even at a height of one pixel.
    EXPECT_FALSE(CGBitmapContext::create({40000, 1}, 1));
    // A third of a point at scale 3 comes to one whole pixel, so a size below one point can still
    // be valid.
    auto rounded = CGBitmapContext::create({1.0 / 3.0, 1}, 3);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->pixelWidth(), 1u);
}

TEST(PNG, FileRoundTrip) {
    auto context = CGBitmapContext::create({3, 3}, 1);
    context->setFillColor(CGColorCreateSRGB(1, 0, 0, 1));
    context->fillRect(CGRectMake(1, 1, 1, 1));
    // The process id keeps test runs going on at the same time from sharing a file.
    auto path =
        std::filesystem::temp_directory_path() / ("quartz-png-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(CGImageWritePNGToFile(context->makeImage(), path.string()));
    CGImageRef image = CGImageCreateWithPNGFile(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(1, 1), kRed);
    EXPECT_EQ(image->pixelAt(0, 0), kClear);
}

// Decoded pictures are kept by the bytes they came from: a file written again in place,
// with the same length, reads as its new pixels.
TEST(PNG, AFileWrittenAgainReadsItsNewPixels) {
    TempDirectory dir;
    const std::string path = dir.join("icon.png");
    // Half-transparent red and blue squares encode to files of the same length.
    auto square = [](CGFloat red, CGFloat blue) {
        auto context = CGBitmapContext::create({3, 3}, 1);
        context->setFillColor(CGColorCreateSRGB(red, 0, blue, 0.5));
        context->fillRect(CGRectMake(0, 0, 3, 3));
        return context->makeImage();
    };
    ASSERT_TRUE(CGImageWritePNGToFile(square(1, 0), path));
    const auto redBytes = std::filesystem::file_size(path);
    CGPixel red;
    // The second read can be answered from the kept picture, so the rewrite below meets one
    // already decoded.
    for (int read = 0; read < 2; ++read) {
        CGImageRef image = CGImageCreateWithPNGFile(path);
        ASSERT_TRUE(image);
        red = image->pixelAt(1, 1);
        EXPECT_GT(red.red, 0);
        EXPECT_EQ(red.blue, 0);
    }
    ASSERT_TRUE(CGImageWritePNGToFile(square(0, 1), path));
    // Equal lengths are the point of the case: a changed size would give the rewrite away without
    // looking at the bytes.
    ASSERT_EQ(std::filesystem::file_size(path), redBytes);
    CGImageRef blue = CGImageCreateWithPNGFile(path);
    ASSERT_TRUE(blue);
    // Expects the values read earlier with red moved to blue, so it does not matter whether 0.5
    // was stored as 127 or 128.
    EXPECT_EQ(blue->pixelAt(1, 1), (CGPixel{0, 0, red.red, red.alpha}));
}

TEST(PNG, DamagedOrOversizedInputIsRefused) {
    auto context = CGBitmapContext::create({4, 4}, 1);
    std::vector<uint8_t> png = CGImagePNGData(context->makeImage());
    // The header patches below write up to byte 23, so the data must reach that far.
    ASSERT_GT(png.size(), 40u);

    EXPECT_FALSE(CGImageCreateWithPNGData(std::vector<uint8_t>{}));
    EXPECT_FALSE(CGImageCreateWithPNGData(std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)));
    std::vector<uint8_t> notPNG = png;
    notPNG[1] = 'X';
    EXPECT_FALSE(CGImageCreateWithPNGData(notPNG));
    // A header that declares 100000 × 100000 pixels is refused before decoding.
    std::vector<uint8_t> huge = png;
    // Width and height are big-endian 32-bit numbers at bytes 16 and 20 of a PNG. 0x000186a0 is
    // 65536 + 34464 = 100000.
    for (size_t offset : {16, 20}) {
        huge[offset] = 0x00;
        huge[offset + 1] = 0x01;
        huge[offset + 2] = 0x86;
        huge[offset + 3] = 0xa0;
    }
    EXPECT_FALSE(CGImageCreateWithPNGData(huge));
    EXPECT_FALSE(CGImageCreateWithPNGFile("/nonexistent/file.png"));
}

// Image paths can come from scripts: anything but a regular file is refused at once, so
// an endless device or a pipe nobody writes to cannot hang or exhaust the reader.
TEST(CGImageData, OnlyRegularFilesAreRead) {
    TempDirectory dir;
    auto fifo = dir.join("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo, dir.path()})
        EXPECT_FALSE(CGImageCreateWithPNGFile(path)) << path;
    EXPECT_TRUE(CGImagePNGData(nullptr).empty());
}

TEST(CGImageData, ShortOrMalformedBuffersAreRefused) {
    // 2 × 2 pixels of 4 bytes need 16, so this is one short. The next case has enough bytes, but
    // its row stride of 4 is less than the 8 a row takes.
    EXPECT_FALSE(CGImage::create(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(CGImage::create(2, 2, std::vector<uint8_t>(16), 4));
    EXPECT_FALSE(CGImage::create(0, 2, {}));
    // With the largest stride, the bytes needed, stride + 8 for two rows, wrap round to 7, which
    // 16 bytes would seem to cover.
    EXPECT_FALSE(CGImage::create(2, 2, std::vector<uint8_t>(16), ~size_t(0)));
    // Rows start 8 bytes apart and use 4. The last row may leave out its padding, so 8 + 4 = 12
    // bytes are enough and row 1 begins at byte 8.
    auto padded = CGImage::create(1, 2, std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8}, 8);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->pixelAt(0, 1), (CGPixel{5, 6, 7, 8}));
    EXPECT_EQ(padded->pixelAt(1, 0), kClear);
}

}  // namespace
