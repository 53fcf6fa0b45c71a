/*
 * Renders views and images into bitmaps and compares chosen pixels with the expected colours.
 * Views go through renderImage, while images are drawn with a renderer or with the current-context
 * functions, and a helper maps points to bitmap positions by the image's scale. The named-image
 * test writes real PNG files into a temporary directory and points the platform settings at it.
 * Those settings are shared, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/PlatformSettings.h"
#include "platform/quartz/CGContext.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "tests/platform/uikit/TestPixels.h"

namespace {

// Takes a position in points and multiplies it by the image's scale, so (70, 70) at scale 2 reads
// pixel (140, 140). The product is cut to a whole number, so coordinates must not be negative, and
// the image must not be null.
CGPixel pixel(const std::shared_ptr<UIImage>& image, CGFloat x, CGFloat y) {
    return image->CGImage()->pixelAt(static_cast<size_t>(x * image->scale()),
                                     static_cast<size_t>(y * image->scale()));
}

TEST(UIViewDrawing, HierarchyIntoAnImage) {
    auto root = UIView::create({0, 0, 100, 100});
    root->setBackgroundColor(UIColor::redColor());
    auto child = UIView::create({50, 50, 40, 40});
    child->setBackgroundColor(UIColor::blueColor());
    root->addSubview(child);
    // Lies over (10, 10), which is probed below, so drawing it by mistake would turn that pixel
    // white.
    auto hidden = UIView::create({0, 0, 20, 20});
    hidden->setBackgroundColor(UIColor::whiteColor());
    hidden->setHidden(true);
    root->addSubview(hidden);
    // The clipping view spans (0,60)-(20,80) in the root, but its subview reaches (40,100). The
    // point (30, 70) is therefore inside the subview and outside the clip, which is what the last
    // pixel check relies on.
    auto clipped = UIView::create({0, 60, 20, 20});
    clipped->setClipsToBounds(true);
    auto overflow = UIView::create({0, 0, 40, 40});
    overflow->setBackgroundColor(UIColor::whiteColor());
    clipped->addSubview(overflow);
    root->addSubview(clipped);

    auto image = root->renderImage(2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(100, 100));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(pixel(image, 10, 10), kRed);  // the hidden view does not draw
    EXPECT_EQ(pixel(image, 70, 70), kBlue);
    EXPECT_EQ(pixel(image, 10, 70), kWhite);  // inside the clipping view
    EXPECT_EQ(pixel(image, 30, 70), kRed);    // its subview is cut at its bounds

    // Transforms and alpha apply; a dynamic colour resolves by the view's style.
    child->setTransform(CGAffineTransformMakeScale(0.5, 0.5));  // now (60,60)-(80,80)
    // Scaling works about the centre (70, 70), so the 40-point square shrinks to 20 points and
    // uncovers (55, 55), which was blue before.
    child->setAlpha(0.5);
    root->setBackgroundColor(UIColor::systemBackgroundColor());
    root->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    image = root->renderImage(1);
    EXPECT_EQ(pixel(image, 55, 55), (CGPixel{0, 0, 0, 255}));
    CGPixel half = pixel(image, 70, 70);
    // Half-transparent blue over black gives 0.5 * 255 = 127.5; the tolerance allows for rounding.
    EXPECT_NEAR(half.blue, 128, 2);
    EXPECT_EQ(half.red, 0);
}

TEST(UIViewDrawing, LabelsAndImagesDrawTheirContent) {
    auto root = UIView::create({0, 0, 200, 60});
    root->setBackgroundColor(UIColor::whiteColor());
    auto label = UILabel::create({0, 0, 200, 30});
    label->setText("WWWW");
    label->setFont(UIFont::boldSystemFontOfSize(24));
    label->setTextColor(UIColor::redColor());
    root->addSubview(label);
    auto icon = UIImageView::createWithImage(UIImage::systemImageNamed("square.fill"));
    icon->setFrame({150, 30, 24, 24});
    icon->setTintColor(UIColor::blueColor());
    root->addSubview(icon);

    auto image = root->renderImage(1);
    // Counts pixels over the whole label instead of probing one, because where the glyphs fall
    // depends on the font. The green limit keeps the white background out of the count.
    int reddish = 0;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 30; ++y) {
            CGPixel p = pixel(image, x, y);
            if (p.red > 200 && p.green < 80)
                ++reddish;
        }
    }
    EXPECT_GT(reddish, 50);                            // the text is drawn in the label's colour
    EXPECT_EQ(pixel(image, 150 + 5, 30 + 12), kBlue);  // the template symbol in the tint colour
    // Below the label, which ends at y = 30, and left of the icon, which starts at x = 150, so
    // only the root's background shows.
    EXPECT_EQ(pixel(image, 100, 45), kWhite);
}

TEST(UIViewDrawing, SnapshotViewHasTheFrameAndTheLook) {
    auto view = UIView::create({10, 20, 30, 40});
    view->setBackgroundColor(UIColor::greenColor());
    auto snapshot = view->snapshotViewAfterScreenUpdates(false);
    EXPECT_EQ(snapshot->frame(), view->frame());
    EXPECT_EQ(snapshot->runtimeClassName(), "_UIReplicantView");
    // The snapshot reports a different runtime class name but is a UIImageView in C++, and the
    // cast is how its picture is reached.
    auto imageView = std::dynamic_pointer_cast<UIImageView>(snapshot);
    ASSERT_TRUE(imageView && imageView->image());
    EXPECT_EQ(imageView->image()->size(), CGSizeMake(30, 40));
    EXPECT_EQ(pixel(imageView->image(), 15, 20), (CGPixel{0, 255, 0, 255}));
}

TEST(UIImage, RenderingModesTintsAndFilledVariants) {
    // Four points at scale 2 make an 8 by 8 pixel bitmap. The shape is painted black, so any red
    // or blue seen later must come from a tint or fill, and its clear lower half shows whether
    // alpha is kept.
    auto red = UIGraphicsImageRenderer({4, 4}, 2).imageWithActions([](CGContext& context) {
        context.setFillColor(kCGColorBlack);
        context.fillRect({0, 0, 4, 2});  // top half opaque, bottom half clear
    });
    ASSERT_TRUE(red);
    EXPECT_EQ(red->size(), CGSizeMake(4, 4));
    EXPECT_EQ(red->scale(), 2);
    EXPECT_EQ(red->renderingMode(), UIImageRenderingMode::Automatic);
    EXPECT_FALSE(red->isTemplate());
    auto templ = red->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
    EXPECT_TRUE(templ->isTemplate());
    auto tinted = red->imageWithTintColor(UIColor::redColor());
    EXPECT_EQ(tinted->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
    EXPECT_TRUE(tinted->tintColor()->isEqual(UIColor::redColor()));

    auto filled = red->imageFilledWithColor(UIColor::blueColor());
    EXPECT_EQ(pixel(filled, 1, 1), kBlue);
    EXPECT_EQ(pixel(filled, 1, 3).alpha, 0);

    // Drawing a tinted image paints its shape in the tint.
    UIGraphicsBeginImageContextWithOptions({4, 4}, false, 1);
    tinted->drawInRect({0, 0, 4, 4});
    auto drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    EXPECT_EQ(pixel(drawn, 1, 1), kRed);
    EXPECT_EQ(pixel(drawn, 1, 3).alpha, 0);

    // PNG round trip.
    auto png = UIImagePNGRepresentation(filled);
    ASSERT_TRUE(png);
    // The scale is passed in to match the filled image: 8 pixels at scale 2 give back the size of
    // 4 points.
    auto decoded = UIImage::imageWithData(*png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), filled->size());
    EXPECT_EQ(decoded->CGImage()->data(), filled->CGImage()->data());
    EXPECT_FALSE(UIImage::imageWithData(NSData::dataWithString("not a png")));
}

TEST(UIImage, SystemSymbolsComeFromAnExtensibleRegistry) {
    auto star = UIImage::systemImageNamed("star.fill");
    ASSERT_TRUE(star);
    EXPECT_TRUE(star->isSymbolImage());
    EXPECT_TRUE(star->isTemplate());
    EXPECT_EQ(star->name(), "star.fill");
    EXPECT_EQ(star->size(), CGSizeMake(24, 24));
    EXPECT_EQ(star->scale(), PlatformSettings::current().screenScale);
    EXPECT_FALSE(UIImage::systemImageNamed("no.such.symbol"));
    UIImage::registerSystemImageName("custom.glyph");
    EXPECT_TRUE(UIImage::systemImageNamed("custom.glyph"));
}

// Gives each test a main bundle of its own in a temporary directory and a screen scale of 3. The
// process id and test name in the path keep parallel runs and other tests from sharing files.
class BundleImages : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("uikit-images-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "assets");
        PlatformSettings::update([&](PlatformSettings& s) {
            s.mainBundlePath = dir_.string();
            s.screenScale = 3;
        });
    }
    void TearDown() override {
        PlatformSettings::reset();
        std::filesystem::remove_all(dir_);
    }
    // Writes a white square with the given side in pixels. The bitmap is made at scale 1, so the
    // point size after loading depends on the scale suffix in the file name.
    void writePNG(const std::string& relative, int pixels) {
        auto context =
            CGBitmapContext::create({static_cast<CGFloat>(pixels), static_cast<CGFloat>(pixels)}, 1);
        context->setFillColor(kCGColorWhite);
        context->fillRect({0, 0, static_cast<CGFloat>(pixels), static_cast<CGFloat>(pixels)});
        ASSERT_TRUE(CGImageWritePNGToFile(context->makeImage(), (dir_ / relative).string()));
    }
    std::filesystem::path dir_;
};

TEST_F(BundleImages, ImageNamedPrefersTheScreenScaleThenLarger) {
    writePNG("icon.png", 10);
    writePNG("icon@2x.png", 20);
    // The screen asks for scale 3, which has no file, so the @2x file is chosen over the plain
    // one: 20 pixels at scale 2 are 10 points.
    auto icon = UIImage::imageNamed("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->scale(), 2);  // no @3x: the next larger is @2x... then smaller
    EXPECT_EQ(icon->size(), CGSizeMake(10, 10));
    EXPECT_EQ(icon->name(), "icon");

    writePNG("assets/back@3x.png", 66);
    // The lookup also covers the assets subdirectory and accepts a name with its extension; 66
    // pixels at scale 3 are 22 points.
    auto back = UIImage::imageNamed("back.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scale(), 3);
    EXPECT_EQ(back->size(), CGSizeMake(22, 22));

    EXPECT_FALSE(UIImage::imageNamed("missing"));
    EXPECT_FALSE(UIImage::imageNamed("../icon"));  // names never leave the bundle
    EXPECT_FALSE(UIImage::imageNamed(""));

    // Loading by path skips the search by name, yet the scale is still taken from the @3x suffix.
    auto fromFile = UIImage::imageWithContentsOfFile((dir_ / "assets/back@3x.png").string());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->scale(), 3);
}

}  // namespace
