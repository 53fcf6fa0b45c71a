/*
 * Tests the colour helpers (transparency, hex text, conversion to XYZ and Lab) and the array
 * helpers that split one list by comparing a property with another list. Colour results are
 * checked against worked numbers. The array cases use small labelled items, so that a failure
 * shows which elements were chosen and in what order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "navigation/Utils/NSArray+utils.h"
#include "navigation/Utils/UIColor+CVXUtils.h"

TEST(ColorUtils, TransparentOnlyAtExactlyZeroAlpha) {
    EXPECT_TRUE(UIColorCVXUtils::isTransparent(*UIColor::clearColor()));
    EXPECT_TRUE(UIColorCVXUtils::isTransparent(*UIColor::colorWithRed(1, 0, 0, 0)));
    // There is no tolerance: an alpha too faint to see still counts as not transparent.
    EXPECT_FALSE(UIColorCVXUtils::isTransparent(*UIColor::colorWithRed(1, 0, 0, 0.001)));
    EXPECT_FALSE(UIColorCVXUtils::isTransparent(*UIColor::blackColor()));
}

TEST(ColorUtils, HexRoundsHalvesAwayFromZero) {
    struct Case {
        std::shared_ptr<UIColor> color;
        const char* hex;
    };
    // Channels are scaled by 255 and rounded: 0.1 gives 25.5, so 26 or 1A, and 0.3 gives 76.5, so
    // 77 or 4D. Alpha does not reach the text, as the 0.3 in the second case shows. Values outside
    // 0 to 1 are clamped first, so 1.2 gives FF and −0.1 gives 00.
    const Case cases[] = {
        {UIColor::colorWithRed(1, 0, 0, 1), "#FF0000"},
        {UIColor::colorWithRed(0, 0.5, 1, 0.3), "#0080FF"},  // 127.5 rounds up
        {UIColor::colorWithRed(0.1, 0.2, 0.3, 1), "#1A334D"},
        {UIColor::colorWithWhite(0.5, 1), "#808080"},         // a grey level fills all three
        {UIColor::colorWithRed(1.2, -0.1, 0, 1), "#FF0000"},  // extended range stays two digits
    };
    for (const auto& c : cases) EXPECT_EQ(UIColorCVXUtils::toHex(*c.color), c.hex) << c.color->description();
}

TEST(ColorUtils, LabOfWhiteBlackAndRed) {
    double l, a, b;
    UIColorCVXUtils::rgbToLabx(1, 1, 1, l, a, b);
    // White is allowed a small error in a and b, whereas black below must come out at zero, where
    // EXPECT_DOUBLE_EQ leaves practically no room.
    EXPECT_NEAR(l, 100, 0.01);
    EXPECT_NEAR(a, 0, 0.02);
    EXPECT_NEAR(b, 0, 0.02);

    UIColorCVXUtils::rgbToLabx(0, 0, 0, l, a, b);
    EXPECT_DOUBLE_EQ(l, 0);
    EXPECT_DOUBLE_EQ(a, 0);
    EXPECT_DOUBLE_EQ(b, 0);

    // Pure sRGB red, with these coefficients and this white.
    UIColorCVXUtils::rgbToLabx(1, 0, 0, l, a, b);
    EXPECT_NEAR(l, 53.2329, 1e-4);
    EXPECT_NEAR(a, 80.1093, 1e-4);
    EXPECT_NEAR(b, 67.2201, 1e-4);

    double x, y, z;
    // 0.04045 is the last value of the linear branch, 0.5 takes the power branch and 1 maps to
    // 100, so one call covers both branches and the upper end.
    UIColorCVXUtils::rgbToXYZr(0.04045, 0.5, 1, x, y, z);
    // The low branch is linear (c / 12.92), the high one the 2.4 power.
    double r0 = 0.04045 / 12.92 * 100, g0 = std::pow((0.5 + 0.055) / 1.055, 2.4) * 100, b0 = 100;
    EXPECT_DOUBLE_EQ(x, 0.4124 * r0 + 0.3576 * g0 + 0.1805 * b0);
    EXPECT_DOUBLE_EQ(y, 0.2126 * r0 + 0.7152 * g0 + 0.0722 * b0);
    EXPECT_DOUBLE_EQ(z, 0.0193 * r0 + 0.1192 * g0 + 0.9505 * b0);
}

namespace {
// The shared string stands in for a view: what matters is which object it is, not its text.
struct Item {
    std::string label;
    std::shared_ptr<std::string> view;
};
using ItemPtr = std::shared_ptr<Item>;
ItemPtr item(std::string label, std::shared_ptr<std::string> view) {
    return std::make_shared<Item>(Item{std::move(label), std::move(view)});
}
std::vector<std::string> labels(const std::vector<ItemPtr>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->label);
    return out;
}
}  // namespace

TEST(ArrayUtils, DifferenceComparesThePropertyByIdentity) {
    auto shared = std::make_shared<std::string>("view");
    auto equalButOther = std::make_shared<std::string>("view");
    auto kept = item("kept", std::make_shared<std::string>("a"));
    auto removed = item("removed", shared);
    auto equalValue = item("equal value", equalButOther);
    auto noView = item("no view", nullptr);

    // "removed" is listed twice to show that duplicates are kept, and the order of this list is
    // kept as well.
    std::vector<ItemPtr> mine = {kept, removed, equalValue, noView, removed};
    std::vector<ItemPtr> theirs = {item("new", shared), item("new without view", nullptr)};
    auto customView = [](const ItemPtr& i) { return i->view; };

    // Only the same object matches. "equal value" holds equal text in another string, and two
    // items without a view do not match each other, so both stay in the difference.
    EXPECT_EQ(labels(NSArrayUtils::intersect(mine, theirs, customView)),
              (std::vector<std::string>{"removed", "removed"}));
    EXPECT_EQ(labels(NSArrayUtils::difference(mine, theirs, customView)),
              (std::vector<std::string>{"kept", "equal value", "no view"}));
    EXPECT_EQ(labels(NSArrayUtils::difference(mine, {}, customView)),
              (std::vector<std::string>{"kept", "removed", "equal value", "no view", "removed"}));
}
