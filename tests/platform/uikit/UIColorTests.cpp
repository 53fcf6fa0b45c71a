/*
 * Checks how colours compare, give out their components and turn from dynamic into fixed ones. A
 * dynamic colour is resolved either explicitly, by handing it a trait collection, or implicitly,
 * through the current trait collection at the moment its components are read. The two helpers
 * supply the light and dark traits. The test that changes the current traits does so through a
 * scoped call, so the light default is back when it ends.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIColor.h"

namespace {

UITraitCollection light() {
    return UITraitCollection(UIUserInterfaceStyle::Light);
}
UITraitCollection dark() {
    return UITraitCollection(UIUserInterfaceStyle::Dark);
}

TEST(UIColor, SystemColoursResolveByInterfaceStyle) {
    struct Case {
        std::shared_ptr<UIColor> colour;
        CGFloat lightRed, darkRed;
    };
    // Red alone tells the two appearances apart in each row: 0 against 1, 1 against 0, and 0
    // against 10/255.
    const Case cases[] = {
        {UIColor::labelColor(), 0, 1},
        {UIColor::systemBackgroundColor(), 1, 0},
        {UIColor::systemBlueColor(), 0, 10 / 255.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour->description());
        EXPECT_TRUE(c.colour->isDynamic());
        // Starts outside the range of a component, so a read that reports success without writing
        // cannot match the light value; the dark read then starts from the light value, which
        // differs in each row.
        CGFloat r = -1;
        ASSERT_TRUE(
            c.colour->resolvedColorWithTraitCollection(light())->getRed(&r, nullptr, nullptr, nullptr));
        EXPECT_DOUBLE_EQ(r, c.lightRed);
        ASSERT_TRUE(
            c.colour->resolvedColorWithTraitCollection(dark())->getRed(&r, nullptr, nullptr, nullptr));
        EXPECT_DOUBLE_EQ(r, c.darkRed);
        EXPECT_FALSE(c.colour->resolvedColorWithTraitCollection(dark())->isDynamic());
    }
}

TEST(UIColor, ComponentsFollowTheCurrentTraitCollection) {
    CGFloat r = -1;
    UIColor::labelColor()->getRed(&r, nullptr, nullptr, nullptr);
    EXPECT_EQ(r, 0);  // light by default
    dark().performAsCurrentTraitCollection(
        [&] { UIColor::labelColor()->getRed(&r, nullptr, nullptr, nullptr); });
    EXPECT_EQ(r, 1);
    UIColor::labelColor()->getRed(&r, nullptr, nullptr, nullptr);
    EXPECT_EQ(r, 0);  // restored
}

TEST(UIColor, DynamicProviderAnsweringDynamicColourResolvesToAFixedOne) {
    auto nested =
        UIColor::colorWithDynamicProvider([](const UITraitCollection&) { return UIColor::labelColor(); });
    // The provider ignores its traits and answers a colour that is itself dynamic, so resolving
    // must go on with the same dark traits until it reaches the fixed white.
    auto resolved = nested->resolvedColorWithTraitCollection(dark());
    EXPECT_FALSE(resolved->isDynamic());
    EXPECT_TRUE(resolved->isEqual(UIColor::colorWithRed(1, 1, 1, 1)));
    // A provider that answers nil resolves to clear rather than failing.
    auto empty = UIColor::colorWithDynamicProvider([](const UITraitCollection&) { return nullptr; });
    EXPECT_TRUE(empty->resolvedColorWithTraitCollection(light())->isEqual(UIColor::clearColor()));
}

TEST(UIColor, Equality) {
    EXPECT_TRUE(UIColor::colorWithRed(1, 0, 0, 1)->isEqual(UIColor::redColor()));
    EXPECT_FALSE(UIColor::colorWithRed(1, 0, 0, 0.5)->isEqual(UIColor::redColor()));
    // Equality goes by components, not by the factory used: white 1 is the same as red, green and
    // blue at 1.
    EXPECT_TRUE(UIColor::colorWithWhite(1, 1)->isEqual(UIColor::colorWithRed(1, 1, 1, 1)));
    EXPECT_FALSE(UIColor::redColor()->isEqual(std::shared_ptr<UIColor>()));
    // A dynamic colour is not equal to a fixed one, even to its light appearance.
    EXPECT_FALSE(UIColor::labelColor()->isEqual(UIColor::blackColor()));
    // Two dynamic colours are equal when both appearances match. Here light 0 and dark 1 agree
    // with the label colour, while a dark white of 0.5 below is enough to break it.
    auto sameAsLabel = UIColor::colorWithLight(UIColor::colorWithWhite(0, 1), UIColor::colorWithWhite(1, 1));
    EXPECT_TRUE(sameAsLabel->isEqual(UIColor::labelColor()));
    auto otherDark = UIColor::colorWithLight(UIColor::colorWithWhite(0, 1), UIColor::colorWithWhite(0.5, 1));
    EXPECT_FALSE(otherDark->isEqual(UIColor::labelColor()));
}

TEST(UIColor, ComponentReadOutAndAlphaVariant) {
    CGFloat r, g, b, a, w;
    ASSERT_TRUE(UIColor::grayColor()->getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 0.5);
    EXPECT_EQ(b, 0.5);
    EXPECT_TRUE(UIColor::grayColor()->getWhite(&w, &a));
    EXPECT_FALSE(UIColor::redColor()->getWhite(&w, &a));
    EXPECT_TRUE(UIColor::grayColor()->isGrayscale());
    EXPECT_FALSE(UIColor::redColor()->isGrayscale());

    auto half = UIColor::redColor()->colorWithAlphaComponent(0.5);
    half->getRed(&r, &g, &b, &a);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(UIColor::clearColor()->alphaComponent(), 0);

    // Changing alpha must keep the colour dynamic: in dark the label's red is still 1, now with
    // alpha 0.25.
    auto dynamicHalf = UIColor::labelColor()->colorWithAlphaComponent(0.25);
    EXPECT_TRUE(dynamicHalf->isDynamic());
    dynamicHalf->resolvedColorWithTraitCollection(dark())->getRed(&r, &g, &b, &a);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(a, 0.25);
}

}  // namespace
