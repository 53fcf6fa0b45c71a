/*
 * Checks that an image can carry a variant for an interface style through its asset, and that
 * views draw the variant that fits their style. Variants are registered on the light image's
 * asset, then looked up directly or found by rendering image views and buttons. The style comes
 * from a view's own override, a superview or the application. Each variant is one flat colour, so
 * a single pixel tells which was drawn. The application object is shared, so tests that change its
 * style set it back to unspecified.
 */
#include <gtest/gtest.h>

#include "platform/quartz/CGContext.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageAsset.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "tests/platform/uikit/TestPixels.h"

namespace {

const UITraitCollection kDark(UIUserInterfaceStyle::Dark);
const UITraitCollection kLight(UIUserInterfaceStyle::Light);
const UITraitCollection kUnspecified;

// Scale 1 makes points and pixels coincide, so probes need no conversion.
std::shared_ptr<UIImage> filled(const CGColor& colour, CGSize size = {10, 10}) {
    return UIGraphicsImageRenderer(size, 1).imageWithActions([&](CGContext& context) {
        context.setFillColor(colour);
        context.fillRect({{0, 0}, size});
    });
}

CGColor rgb(double r, double g, double b) {
    return UIColor::colorWithRed(r, g, b, 1)->CGColor();
}

// A red image whose asset holds a blue variant for the dark style.
std::shared_ptr<UIImage> redWithBlueForDark() {
    // Returning the light image is enough to keep both alive: the image keeps its asset, and the
    // asset keeps the registered dark variant.
    auto light = filled(rgb(1, 0, 0));
    light->imageAsset()->registerImage(filled(rgb(0, 0, 1)), kDark);
    return light;
}

// Renders afresh on each call, so a style changed between two calls shows in the second. If
// rendering gives no image, the answer is a default pixel rather than a null access.
CGPixel pixelOf(const std::shared_ptr<UIView>& view, CGPoint point) {
    auto image = view->renderImage(1);
    return image ? image->CGImage()->pixelAt(static_cast<size_t>(point.x), static_cast<size_t>(point.y))
                 : CGPixel{};
}

TEST(UIImageAsset, AnswersTheVariantOfTheStyleElseTheImage) {
    auto light = filled(rgb(1, 0, 0));
    // Images are compared by pointer here, so the lookup must answer the very same object, not
    // merely one that looks alike.
    EXPECT_EQ(light->imageWithTraitCollection(kDark), light);  // nothing registered
    auto dark = filled(rgb(0, 0, 1));
    auto asset = light->imageAsset();
    EXPECT_EQ(light->imageAsset(), asset);  // one asset per image
    asset->registerImage(dark, kDark);

    struct Case {
        UITraitCollection traits;
        std::shared_ptr<UIImage> expected;
    };
    for (const auto& c : {Case{kDark, dark}, Case{kLight, light}, Case{kUnspecified, light}}) {
        const auto style = static_cast<int>(c.traits.userInterfaceStyle());
        EXPECT_EQ(light->imageWithTraitCollection(c.traits), c.expected) << style;
        EXPECT_EQ(asset->imageWithTraitCollection(c.traits), c.expected) << style;
    }
    // The variant has an asset of its own: it does not turn back into the light image.
    EXPECT_EQ(dark->imageWithTraitCollection(kLight), dark);

    // A later registration for the style replaces the earlier one; nil takes it away.
    auto other = filled(rgb(0, 1, 0));
    asset->registerImage(other, kDark);
    EXPECT_EQ(light->imageWithTraitCollection(kDark), other);
    asset->registerImage(nullptr, kDark);
    EXPECT_EQ(light->imageWithTraitCollection(kDark), light);

    // A light registration serves unspecified traits too.
    asset->registerImage(other, kLight);
    EXPECT_EQ(light->imageWithTraitCollection(kUnspecified), other);
    // With the dark variant gone, dark falls back to the asset's own image, not to the green one
    // registered for light.
    EXPECT_EQ(light->imageWithTraitCollection(kDark), light);
}

// Covers ownership: an image holds its asset and the asset holds other registered images, but the
// asset must not hold its own image strongly.
TEST(UIImageAsset, NeitherTheImageNorItsVariantsKeepEachOtherAlive) {
    std::weak_ptr<UIImage> lightGone, darkGone;
    // Declared outside the block so that the asset outlives the images' local owners.
    std::shared_ptr<UIImageAsset> asset;
    {
        auto light = filled(rgb(1, 0, 0));
        auto dark = filled(rgb(0, 0, 1));
        asset = light->imageAsset();
        asset->registerImage(dark, kDark);
        // A strong reference here would close a cycle from image to asset and back, and the image
        // would never be released.
        asset->registerImage(light, kLight);  // the image itself, for its own style
        EXPECT_EQ(asset->imageWithTraitCollection(kLight), light);
        lightGone = light;
        darkGone = dark;
    }
    EXPECT_TRUE(lightGone.expired());
    // The asset outlives its image here and still has the dark variant, but no own image.
    EXPECT_FALSE(darkGone.expired());
    EXPECT_FALSE(asset->imageWithTraitCollection(kLight));
    // This drops the last owner of the asset, and with it the last owner of the dark variant.
    asset.reset();
    EXPECT_TRUE(darkGone.expired());
}

TEST(UIImageAsset, AnImageViewDrawsTheVariantOfItsStyle) {
    auto view = UIImageView::createWithImage(redWithBlueForDark());
    EXPECT_EQ(pixelOf(view, {5, 5}), kRed);
    view->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixelOf(view, {5, 5}), kBlue);

    // From a superview's style and the application's.
    view->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);
    // With its own override cleared, the view has to take its style from further up: first from
    // this superview, then from the application.
    auto root = UIView::create({0, 0, 10, 10});
    root->addSubview(view);
    root->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixelOf(root, {5, 5}), kBlue);
    root->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);
    EXPECT_EQ(pixelOf(root, {5, 5}), kRed);
    auto app = UIApplication::sharedApplication();
    app->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixelOf(root, {5, 5}), kBlue);
    app->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);
    EXPECT_EQ(pixelOf(root, {5, 5}), kRed);

    // A template variant takes the tint as the light image would.
    auto light = filled(rgb(1, 0, 0));
    // The variant is black and the light image red, so green can only come from the tint applied
    // to the variant.
    light->imageAsset()->registerImage(
        filled(rgb(0, 0, 0))->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate), kDark);
    auto tinted = UIImageView::createWithImage(light);
    tinted->setTintColor(UIColor::greenColor());
    tinted->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixelOf(tinted, {5, 5}), kGreen);
}

TEST(UIImageAsset, ButtonsInABarDrawTheVariantOfTheirStyle) {
    auto button = UIButton::create({0, 0, 10, 10});
    button->setImage(redWithBlueForDark(), UIControlStateNormal);
    auto backed = UIButton::create({0, 0, 10, 10});
    // The background image takes another path into the button than the plain image, so both are
    // checked side by side.
    backed->setBackgroundImage(redWithBlueForDark(), UIControlStateNormal);

    auto bar = UINavigationBar::create({0, 0, 320, 44});
    auto item = std::make_shared<UINavigationItem>("Title");
    item->setRightBarButtonItems(
        {UIBarButtonItem::itemWithCustomView(button), UIBarButtonItem::itemWithCustomView(backed)});
    bar->pushNavigationItem(item, false);
    // The bar must place its custom views before their centres can be converted and probed.
    bar->layoutIfNeeded();
    // Works out the button's centre in the bar's coordinates on each call, so the probe does not
    // depend on where the bar puts its items.
    auto centre = [&](const std::shared_ptr<UIButton>& view) {
        CGRect frame = view->convertRect(view->bounds(), bar);
        return CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    };
    // Confirms the light look first; without it, a later blue would not prove that the style
    // change caused it.
    ASSERT_EQ(pixelOf(bar, centre(button)), kRed);
    ASSERT_EQ(pixelOf(bar, centre(backed)), kRed);

    bar->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixelOf(bar, centre(button)), kBlue);
    EXPECT_EQ(pixelOf(bar, centre(backed)), kBlue);
    bar->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);

    UIApplication::sharedApplication()->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixelOf(bar, centre(button)), kBlue);
    // A view that asks for light keeps the light image under a dark application.
    button->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Light);
    EXPECT_EQ(pixelOf(bar, centre(button)), kRed);
    // Later tests in the same process would otherwise inherit the dark style.
    UIApplication::sharedApplication()->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);
}

}  // namespace
