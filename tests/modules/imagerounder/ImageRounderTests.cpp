/*
 * Sends pictures through the rounding module as a script would and inspects the PNG it leaves in
 * the documents folder. The fixture writes a banded source picture into a sandbox, registers the
 * module and wraps its one call, and the tests then look at the settled result, the output pixels
 * or the absence of a file. Failures are told apart by their code: one for an unreadable image,
 * one for a refused name and one for a failed write. The last test checks the colour parser
 * directly, without the fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "modules/imagerounder/RNImageRounder.h"
#include "modules/imagerounder/Utils/ImageRounderColorUtils.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGImage.h"
#include "platform/uikit/UIColor.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"
#include "support/ToolMadeMedia.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

namespace fs = std::filesystem;

const CGPixel kBlue{0, 0, 255, 255};
const CGPixel kGreen{0, 255, 0, 255};
const CGPixel kRed{255, 0, 0, 255};
const CGPixel kClear{0, 0, 0, 0};

// A 300 × 200 picture: blue, with green bands 50 points wide at its left and right that a
// centred square crop cuts away.
CGImageRef bandedPicture() {
    // The order of the fills matters: green covers everything first, then blue covers x from 50 to
    // 250. That is exactly the centred 200 × 200 square, so any green in a result means the crop
    // was off.
    auto context = CGBitmapContext::create({300, 200});
    context->setFillColor(CGColorCreateSRGB(0, 1, 0, 1));
    context->fillRect({0, 0, 300, 200});
    context->setFillColor(CGColorCreateSRGB(0, 0, 1, 1));
    context->fillRect({50, 0, 200, 200});
    return context->makeImage();
}

// The sandbox is declared before the script host, so it is destroyed after it and the folders
// outlast the module that uses them.
class ImageRounderTest : public testing::Test {
protected:
    void SetUp() override {
        // A result drawn at this screen scale would be 600 pixels wide, so the checks for 200 also
        // show that the scale is not applied to the output.
        PlatformSettings::update([](PlatformSettings& settings) { settings.screenScale = 3; });
        RNImageRounder::registerModule();
        source = sandbox.containerRoot() + "/picture.png";
        ASSERT_TRUE(CGImageWritePNGToFile(bandedPicture(), source));
    }

    std::string documents() const {
        return NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front();
    }
    // Read resolved first: value holds the output path on success, while code and message describe
    // a rejection.
    ModuleHost::Settled round(const std::string& url, const ScriptValue& options = ScriptValue::object()) {
        return scripts.call("RNImageRounder", "cropToRoundedImage", {url, options});
    }

    PlatformSandbox sandbox;
    ModuleHost scripts;
    std::string source;
};

TEST_F(ImageRounderTest, CutsACircleFromTheCentredCropWithTheBorderInsideItsEdge) {
    auto settled = round("file://" + source, {{"borderWidth", 4}, {"borderColor", "#FF0000"}});

    ASSERT_TRUE(settled.resolved) << settled.code << ": " << settled.message;
    EXPECT_EQ(settled.value, documents() + "/rounded_image.png");
    auto image = CGImageCreateWithPNGFile(settled.value.get<std::string>());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), 200u);
    ASSERT_EQ(image->height(), 200u);
    // The circle has radius 100 around (100, 100). The point (20, 20) is about 113 away from the
    // centre, so it is clear although it is well inside the square.
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 199}, {199, 199}, {20, 20}})
        EXPECT_EQ(image->pixelAt(x, y), kClear) << "corner " << x << "," << y;
    EXPECT_EQ(image->pixelAt(100, 100), kBlue);
    // Squeezing the whole 300-wide picture into 200 would put source x = 12, a green band, at this
    // point. The crop puts x = 58 here, which is blue, and 8 is already past the 4-point border.
    EXPECT_EQ(image->pixelAt(8, 100), kBlue) << "the green bands are cropped away";
    EXPECT_EQ(image->pixelAt(191, 100), kBlue);
    for (auto [x, y] : {std::pair{100, 1}, {100, 198}, {1, 100}, {198, 100}, {100, 3}})
        EXPECT_EQ(image->pixelAt(x, y), kRed) << "border at " << x << "," << y;
    EXPECT_EQ(image->pixelAt(100, 6), kBlue) << "the border is 4 points wide";
}

TEST_F(ImageRounderTest, TakesTheTargetSizeAndFileNameAndReplacesTheFile) {
    auto first = round("file://" + source, {{"targetImageSize", 64}, {"fileName", "avatar"}});
    // The same name with a smaller size: finding a width of 32 afterwards proves that the second
    // call overwrote the first file.
    auto second = round("file://" + source, {{"targetImageSize", 32}, {"fileName", "avatar"}});

    ASSERT_TRUE(first.resolved && second.resolved) << first.message << second.message;
    EXPECT_EQ(second.value, documents() + "/avatar.png");
    auto image = CGImageCreateWithPNGFile(documents() + "/avatar.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 32u);
    EXPECT_EQ(image->pixelAt(16, 16), kBlue);
    EXPECT_EQ(image->pixelAt(0, 0), kClear);
}

TEST_F(ImageRounderTest, BorderColoursReadWithOrWithoutTheHashAndIgnoreAnAlphaByte) {
    struct Case {
        const char* text;
        CGPixel border;
    };
    // Eight digits keep only the last six, so "#80FF0000" is an opaque red. Text without hex
    // digits, or no text, counts as zero and gives opaque black.
    for (auto c :
         {Case{"#FF0000", kRed}, Case{"FF0000", kRed}, Case{"#80FF0000", kRed}, Case{"#00ff00", kGreen},
          Case{"zz", CGPixel{0, 0, 0, 255}}, Case{"", CGPixel{0, 0, 0, 255}}}) {
        auto settled = round("file://" + source, {{"borderWidth", 4}, {"borderColor", c.text}});
        ASSERT_TRUE(settled.resolved) << c.text << ": " << settled.message;
        auto image = CGImageCreateWithPNGFile(settled.value.get<std::string>());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelAt(100, 2), c.border) << c.text;
    }
}

TEST_F(ImageRounderTest, ANameThatLeavesTheDocumentsFolderIsRefused) {
    // The names cover a step to the parent folder, a subfolder and an absolute path.
    for (std::string name : {"../escaped", "sub/dir", "/tmp/escaped"}) {
        auto settled = round("file://" + source, {{"fileName", name}});
        EXPECT_FALSE(settled.resolved) << name;
        EXPECT_EQ(settled.code, "invalid_file_name") << name;
    }
    EXPECT_FALSE(fs::exists(fs::path(documents()).parent_path() / "escaped.png"));
}

TEST_F(ImageRounderTest, AnImageThatCannotBeReadRejectsAndWritesNothing) {
    std::ofstream(sandbox.containerRoot() + "/text.png") << "not a picture";
    // A pipe nobody writes to and a device without end: neither waited on nor read.
    std::string pipe = sandbox.containerRoot() + "/pipe.png";
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never
    // reports an end, so a loader that simply read them would hang this test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& url :
         std::vector<std::string>{"file://" + sandbox.containerRoot() + "/missing.png",
                                  "file://" + sandbox.containerRoot() + "/text.png", source,
                                  "ftp://127.0.0.1/picture.png", "file://" + pipe, "file:///dev/zero"}) {
        auto settled = round(url);
        EXPECT_FALSE(settled.resolved) << url;
        EXPECT_EQ(settled.code, "image_download_failed") << url;
    }
    // No call passed a fileName, so the default output name is the one to look for.
    EXPECT_FALSE(fs::exists(documents() + "/rounded_image.png"));
}

// Avatars and photos come as JPEG, and phones save HEIC; a phone held upright saves its
// JPEG sideways with EXIF orientation 6. The tool's picture is 300 × 200, red with a
// blue top-left quarter; the circle is cut from its centred 200 × 200 square.
TEST_F(ImageRounderTest, RoundsJPEGAndHEICPicturesUpright) {
    struct Case {
        const char* file;
        int orientation;  // 0: none written
        std::pair<int, int> bluePoint, redPoint;
    };
    // Blue fills 150 × 100 of the stored picture. The crop starts at x = 50, leaving blue in x 0
    // to 100 and y 0 to 100, so (75, 75) is blue and (125, 125) red. Orientation 6 turns the
    // picture clockwise to 200 × 300, which moves blue to the right half. That crop starts at y =
    // 50, so blue lies in x 100 to 200 and y 0 to 100.
    for (auto c : {Case{"photo.jpg", 0, {75, 75}, {125, 125}}, Case{"photo.heic", 0, {75, 75}, {125, 125}},
                   Case{"sideways.jpg", 6, {125, 75}, {75, 75}}}) {
        std::string path = sandbox.containerRoot() + "/" + c.file;
        ToolMadeMedia::writePicture(path, 300, 200);
        if (c.orientation) {
            auto bytes = NSData::dataWithContentsOfFile(path)->bytes();
            CGImageMetadata metadata;
            metadata.orientation = c.orientation;
            auto tagged = CGImageJPEGDataAddingMetadata(bytes, metadata);
            ASSERT_TRUE(tagged);
            ASSERT_TRUE(NSData(*tagged).writeToFile(path, true, nullptr));
        }

        auto settled = round("file://" + path, {{"fileName", c.file}});

        ASSERT_TRUE(settled.resolved) << c.file << ": " << settled.code << " " << settled.message;
        auto image = CGImageCreateWithPNGFile(settled.value.get<std::string>());
        ASSERT_TRUE(image) << c.file;
        ASSERT_EQ(image->width(), 200u) << c.file << ": the shorter side of the upright picture";
        EXPECT_EQ(image->pixelAt(2, 2), kClear) << c.file;
        auto [bx, by] = c.bluePoint;
        auto [rx, ry] = c.redPoint;
        // JPEG and HEIC are lossy, so the colours are checked against wide bounds and not for
        // equality.
        EXPECT_GT(image->pixelAt(bx, by).blue, 150) << c.file;
        EXPECT_LT(image->pixelAt(bx, by).red, 80) << c.file;
        EXPECT_GT(image->pixelAt(rx, ry).red, 150) << c.file;
        EXPECT_LT(image->pixelAt(rx, ry).blue, 80) << c.file;
    }
}

TEST_F(ImageRounderTest, ANULInTheURLOrTheNameIsRefused) {
    std::string cut = sandbox.containerRoot() + "/picture.png";
    // The explicit lengths keep the NUL inside the strings, since a plain literal would end at it.
    // Cut at the NUL, the URL would name the existing picture.png and load successfully, so only
    // an outright refusal passes.
    auto viaURL = round("file://" + cut + std::string("\0.txt", 5));
    auto viaName = round("file://" + source, {{"fileName", std::string("avatar\0.txt", 11)}});

    EXPECT_EQ(viaURL.code, "image_download_failed");
    EXPECT_EQ(viaName.code, "invalid_file_name");
    EXPECT_FALSE(fs::exists(documents() + "/rounded_image.png"));
    EXPECT_FALSE(fs::exists(documents() + "/avatar"));
}

TEST_F(ImageRounderTest, AFailedWriteRejects) {
    // A file cannot be written over a folder, so the picture is read and rounded normally and only
    // the last step fails.
    fs::create_directories(documents() + "/taken.png");  // a folder where the file would go

    auto settled = round("file://" + source, {{"fileName", "taken"}});

    EXPECT_FALSE(settled.resolved);
    EXPECT_EQ(settled.code, "file_write_failed");
}

TEST_F(ImageRounderTest, ReadsTheImageFromALocalServer) {
    LocalHTTPServer server;
    std::string png = NSData::dataWithContentsOfFile(source)->string();
    // The handler captures the bytes by value, so it has its own copy for as long as the server
    // may call it.
    server.serve("GET", "/picture.png", [png](const httplib::Request&, httplib::Response& response) {
        response.set_content(png, "image/png");
    });
    std::string base = "http://127.0.0.1:" + std::to_string(server.port());

    auto served = round(base + "/picture.png", {{"fileName", "served"}});
    auto missing = round(base + "/missing.png", {{"fileName", "missing"}});

    ASSERT_TRUE(served.resolved) << served.message;
    auto image = CGImageCreateWithPNGFile(documents() + "/served.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelAt(100, 100), kBlue);
    EXPECT_EQ(missing.code, "image_download_failed");
    EXPECT_FALSE(fs::exists(documents() + "/missing.png"));
}

TEST(ImageRounderColorUtils, ReadsTheLowTwentyFourBitsOfTheDigits) {
    struct Case {
        const char* text;
        double red, green, blue;
    };
    // "#FFx000" stops at the x, leaving 0xFF, which is blue alone. "#12" is likewise 0x000012 and
    // lands in the blue byte. Twelve digits overflow and come out as all ones, thus white, not as
    // the colour of their last six digits.
    for (auto c :
         {Case{"#FF8000", 1, 128 / 255.0, 0}, Case{"0000FF", 0, 0, 1}, Case{"#12", 0, 0, 0x12 / 255.0},
          Case{"#FFx000", 0, 0, 1}, Case{"#", 0, 0, 0}, Case{"#123456789ABC", 1, 1, 1}}) {
        CGFloat r, g, b, a;
        ASSERT_TRUE(ImageRounderColorUtils::colorFromHexString(c.text)->getRed(&r, &g, &b, &a)) << c.text;
        EXPECT_DOUBLE_EQ(r, c.red) << c.text;
        EXPECT_DOUBLE_EQ(g, c.green) << c.text;
        EXPECT_DOUBLE_EQ(b, c.blue) << c.text;
        EXPECT_EQ(a, 1) << c.text;
    }
}

}  // namespace
