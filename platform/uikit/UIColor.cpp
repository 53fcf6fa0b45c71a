/*
 * Builds grey, RGB and dynamic colours through one helper and answers questions about their
 * components. A dynamic colour carries only a provider, so component reads first resolve it
 * against the current traits and then ask the fixed colour that comes back. Grey colours store
 * their level in all three channels, which lets component reads and comparison treat them like
 * RGB. The predefined colours are made on first use and shared from then on, with a name that
 * description prints.
 */
#include "platform/uikit/UIColor.h"

#include <cmath>

namespace {

// Components are stored as given; the factories that take an alpha from a caller clamp it before
// they come here.
std::shared_ptr<UIColor> make(UIColor::Parts parts) {
    return std::make_shared<UIColor>(std::move(parts));
}

std::shared_ptr<UIColor> namedGray(CGFloat white, CGFloat alpha, const char* name) {
    return make({UIColor::Kind::gray, white, white, white, alpha, {}, name});
}

std::shared_ptr<UIColor> namedRGB(CGFloat r, CGFloat g, CGFloat b, const char* name) {
    return make({UIColor::Kind::rgb, r, g, b, 1, {}, name});
}

// The channels run from 0 to 255, but alpha is already a fraction: {60, 60, 67, 0.6} is a colour
// at 60% opacity.
struct RGBA8 {
    int r, g, b;
    CGFloat a = 1;
};

std::shared_ptr<UIColor> fromBytes(RGBA8 c) {
    // The divisor must be a floating-point number: 51 / 255.0 gives 0.2, where integer division
    // would turn every channel below 255 into 0.
    return UIColor::colorWithRed(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a);
}

// A system colour: a light and a dark appearance, resolved by the traits' style.
std::shared_ptr<UIColor> system(RGBA8 light, RGBA8 dark, const char* name) {
    // Both variants are built once and captured, so resolving hands out the same two objects each
    // time and allocates no colour.
    auto lightColor = fromBytes(light);
    auto darkColor = fromBytes(dark);
    // The zeros and the 1 only fill the component slots, which are not read for a dynamic colour.
    return make({UIColor::Kind::dynamic, 0, 0, 0, 1,
                 [lightColor, darkColor](const UITraitCollection& traits) {
                     return traits.isDark() ? darkColor : lightColor;
                 },
                 name});
}

}  // namespace

UIColor::UIColor(Parts parts)
    : kind_(parts.kind),
      r_(parts.r),
      g_(parts.g),
      b_(parts.b),
      a_(parts.a),
      provider_(std::move(parts.provider)),
      name_(std::move(parts.name)) {}

std::shared_ptr<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    // Only alpha is clamped: 1.5 becomes 1, while a red of 1.2 stays as it is to allow extended
    // range.
    return make({Kind::rgb, red, green, blue, std::clamp(alpha, 0.0, 1.0), {}, {}});
}

std::shared_ptr<UIColor> UIColor::colorWithWhite(CGFloat white, CGFloat alpha) {
    return make({Kind::gray, white, white, white, std::clamp(alpha, 0.0, 1.0), {}, {}});
}

std::shared_ptr<UIColor> UIColor::colorWithDynamicProvider(Provider provider) {
    // An empty provider is accepted and resolves to clearColor. A provider has to lead to a fixed
    // colour in the end, because resolution follows its answers until it finds one.
    return make({Kind::dynamic, 0, 0, 0, 1, std::move(provider), {}});
}

std::shared_ptr<UIColor> UIColor::colorWithCGColor(const ::CGColor& color) {
    // The result is of the RGB kind even when the three channels are equal, so a grey colour that
    // makes the trip through CGColor no longer answers getWhite.
    return colorWithRed(color.red, color.green, color.blue, color.alpha);
}

std::shared_ptr<UIColor> UIColor::colorWithLight(std::shared_ptr<UIColor> light,
                                                 std::shared_ptr<UIColor> dark) {
    // Either variant may itself be dynamic, since resolution carries on with the same traits. A
    // null variant resolves to clearColor.
    return colorWithDynamicProvider(
        [light, dark](const UITraitCollection& traits) { return traits.isDark() ? dark : light; });
}

// The function-local static is initialised once, even with several threads calling, and each later
// call returns the same object. Commas in the braced colour values do not split the macro
// argument, because the parentheses of the surrounding call shield them.
#define FIXED_COLOR(method, expr)                \
    std::shared_ptr<UIColor> UIColor::method() { \
        static const auto color = expr;          \
        return color;                            \
    }

// Colours made with namedGray and namedRGB ignore the traits. Those made with system are dynamic,
// even systemGrayColor, whose light and dark values are the same.
FIXED_COLOR(blackColor, namedGray(0, 1, "blackColor"))
FIXED_COLOR(darkGrayColor, namedGray(1.0 / 3, 1, "darkGrayColor"))
FIXED_COLOR(lightGrayColor, namedGray(2.0 / 3, 1, "lightGrayColor"))
FIXED_COLOR(whiteColor, namedGray(1, 1, "whiteColor"))
FIXED_COLOR(grayColor, namedGray(0.5, 1, "grayColor"))
FIXED_COLOR(clearColor, namedGray(0, 0, "clearColor"))
FIXED_COLOR(redColor, namedRGB(1, 0, 0, "redColor"))
FIXED_COLOR(greenColor, namedRGB(0, 1, 0, "greenColor"))
FIXED_COLOR(blueColor, namedRGB(0, 0, 1, "blueColor"))
FIXED_COLOR(cyanColor, namedRGB(0, 1, 1, "cyanColor"))
FIXED_COLOR(yellowColor, namedRGB(1, 1, 0, "yellowColor"))
FIXED_COLOR(magentaColor, namedRGB(1, 0, 1, "magentaColor"))
FIXED_COLOR(orangeColor, namedRGB(1, 0.5, 0, "orangeColor"))
FIXED_COLOR(purpleColor, namedRGB(0.5, 0, 0.5, "purpleColor"))
FIXED_COLOR(brownColor, namedRGB(0.6, 0.4, 0.2, "brownColor"))

FIXED_COLOR(systemRedColor, system({255, 59, 48}, {255, 69, 58}, "systemRedColor"))
FIXED_COLOR(systemGreenColor, system({52, 199, 89}, {48, 209, 88}, "systemGreenColor"))
FIXED_COLOR(systemBlueColor, system({0, 122, 255}, {10, 132, 255}, "systemBlueColor"))
FIXED_COLOR(systemOrangeColor, system({255, 149, 0}, {255, 159, 10}, "systemOrangeColor"))
FIXED_COLOR(systemYellowColor, system({255, 204, 0}, {255, 214, 10}, "systemYellowColor"))
FIXED_COLOR(systemPinkColor, system({255, 45, 85}, {255, 55, 95}, "systemPinkColor"))
FIXED_COLOR(systemPurpleColor, system({175, 82, 222}, {191, 90, 242}, "systemPurpleColor"))
FIXED_COLOR(systemTealColor, system({48, 176, 199}, {64, 200, 224}, "systemTealColor"))
FIXED_COLOR(systemIndigoColor, system({88, 86, 214}, {94, 92, 230}, "systemIndigoColor"))
FIXED_COLOR(systemGrayColor, system({142, 142, 147}, {142, 142, 147}, "systemGrayColor"))
FIXED_COLOR(systemGray2Color, system({174, 174, 178}, {99, 99, 102}, "systemGray2Color"))
FIXED_COLOR(systemGray3Color, system({199, 199, 204}, {72, 72, 74}, "systemGray3Color"))
FIXED_COLOR(systemGray4Color, system({209, 209, 214}, {58, 58, 60}, "systemGray4Color"))
FIXED_COLOR(systemGray5Color, system({229, 229, 234}, {44, 44, 46}, "systemGray5Color"))
FIXED_COLOR(systemGray6Color, system({242, 242, 247}, {28, 28, 30}, "systemGray6Color"))
FIXED_COLOR(labelColor, system({0, 0, 0}, {255, 255, 255}, "labelColor"))
FIXED_COLOR(secondaryLabelColor, system({60, 60, 67, 0.6}, {235, 235, 245, 0.6}, "secondaryLabelColor"))
FIXED_COLOR(tertiaryLabelColor, system({60, 60, 67, 0.3}, {235, 235, 245, 0.3}, "tertiaryLabelColor"))
FIXED_COLOR(quaternaryLabelColor, system({60, 60, 67, 0.18}, {235, 235, 245, 0.16}, "quaternaryLabelColor"))
FIXED_COLOR(linkColor, system({0, 122, 255}, {9, 132, 255}, "linkColor"))
FIXED_COLOR(placeholderTextColor, system({60, 60, 67, 0.3}, {235, 235, 245, 0.3}, "placeholderTextColor"))
FIXED_COLOR(separatorColor, system({60, 60, 67, 0.29}, {84, 84, 88, 0.6}, "separatorColor"))
FIXED_COLOR(opaqueSeparatorColor, system({198, 198, 200}, {56, 56, 58}, "opaqueSeparatorColor"))
FIXED_COLOR(systemBackgroundColor, system({255, 255, 255}, {0, 0, 0}, "systemBackgroundColor"))
FIXED_COLOR(secondarySystemBackgroundColor,
            system({242, 242, 247}, {28, 28, 30}, "secondarySystemBackgroundColor"))
FIXED_COLOR(tertiarySystemBackgroundColor,
            system({255, 255, 255}, {44, 44, 46}, "tertiarySystemBackgroundColor"))
FIXED_COLOR(systemGroupedBackgroundColor, system({242, 242, 247}, {0, 0, 0}, "systemGroupedBackgroundColor"))
FIXED_COLOR(secondarySystemGroupedBackgroundColor,
            system({255, 255, 255}, {28, 28, 30}, "secondarySystemGroupedBackgroundColor"))
FIXED_COLOR(systemFillColor, system({120, 120, 128, 0.2}, {120, 120, 128, 0.36}, "systemFillColor"))

#undef FIXED_COLOR

std::shared_ptr<UIColor> UIColor::tintColor() {
    // This is the same shared object, so its name and description read "systemBlueColor".
    return systemBlueColor();
}

std::shared_ptr<UIColor> UIColor::resolvedColorWithTraitCollection(const UITraitCollection& traits) const {
    if (kind_ != Kind::dynamic) {
        // The object itself is returned, not a copy, which is why const has to be cast away.
        return std::const_pointer_cast<UIColor>(self<UIColor>());
    }
    std::shared_ptr<UIColor> answer = provider_ ? provider_(traits) : nullptr;
    // A missing provider and a null answer both end here, so callers can use the result without a
    // null check.
    if (!answer) {
        return clearColor();
    }
    // A provider may answer another dynamic colour; resolve until fixed.
    return answer->resolvedColorWithTraitCollection(traits);
}

std::shared_ptr<UIColor> UIColor::resolved() const {
    // The answer depends on the current traits at the time of the call, so two calls on one
    // dynamic colour can differ.
    return resolvedColorWithTraitCollection(UITraitCollection::currentTraitCollection());
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const {
    if (kind_ == Kind::dynamic) {
        // The resolved colour is never dynamic, so this recursion goes one level deep.
        return resolved()->getRed(red, green, blue, alpha);
    }
    if (red)
        *red = r_;
    if (green)
        *green = g_;
    if (blue)
        *blue = b_;
    if (alpha)
        *alpha = a_;
    return true;
}

bool UIColor::getWhite(CGFloat* white, CGFloat* alpha) const {
    if (kind_ == Kind::dynamic) {
        return resolved()->getWhite(white, alpha);
    }
    // The kind decides, not the values: an RGB colour of 0.5, 0.5, 0.5 answers false and leaves
    // both outputs untouched.
    if (kind_ != Kind::gray) {
        return false;
    }
    if (white)
        *white = r_;
    if (alpha)
        *alpha = a_;
    return true;
}

CGFloat UIColor::alphaComponent() const {
    CGFloat alpha = 1;
    getRed(nullptr, nullptr, nullptr, &alpha);
    return alpha;
}

bool UIColor::isGrayscale() const {
    if (kind_ == Kind::dynamic) {
        return resolved()->isGrayscale();
    }
    return kind_ == Kind::gray;
}

// Alpha is replaced, not multiplied: secondaryLabelColor has 0.6, and asking for 0.5 gives 0.5.
std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const {
    if (kind_ == Kind::dynamic) {
        auto base = std::const_pointer_cast<UIColor>(self<UIColor>());
        // The change is put off until resolution, so the result still follows light and dark;
        // resolving here would freeze one appearance. The captured pointer keeps the base colour
        // alive for as long as the new one exists.
        return colorWithDynamicProvider([base, alpha](const UITraitCollection& traits) {
            return base->resolvedColorWithTraitCollection(traits)->colorWithAlphaComponent(alpha);
        });
    }
    // The kind is kept, so a grey stays grey, but the name is dropped because the result is no
    // longer the named colour.
    return make({kind_, r_, g_, b_, std::clamp(alpha, 0.0, 1.0), {}, {}});
}

::CGColor UIColor::CGColor() const {
    ::CGColor color;
    // This fixes the appearance of a dynamic colour; the value must be fetched again after the
    // traits change.
    getRed(&color.red, &color.green, &color.blue, &color.alpha);
    return color;
}

bool UIColor::isEqual(const std::shared_ptr<UIColor>& other) const {
    return other && isEqual(*other);
}

bool UIColor::isEqual(const UIColor& other) const {
    // Identity settles the common case of shared predefined colours without running a provider.
    if (this == &other) {
        return true;
    }
    // A dynamic colour never equals a fixed one, even if it resolves to those very components in
    // both styles.
    if (isDynamic() != other.isDynamic()) {
        return false;
    }
    if (isDynamic()) {
        for (auto style : {UIUserInterfaceStyle::Light, UIUserInterfaceStyle::Dark}) {
            UITraitCollection traits(style);
            // Both sides are fixed by now, so the nested call ends in the component comparison
            // below.
            if (!resolvedColorWithTraitCollection(traits)->isEqual(
                    *other.resolvedColorWithTraitCollection(traits))) {
                return false;
            }
        }
        return true;
    }
    // The comparison is exact, without tolerance, and ignores kind and name: white 0.5 equals RGB
    // 0.5, 0.5, 0.5 at the same alpha.
    return r_ == other.r_ && g_ == other.g_ && b_ == other.b_ && a_ == other.a_;
}

std::string UIColor::description() const {
    // The name goes first, so a named dynamic colour prints its name and not the generic text. An
    // unnamed grey prints two numbers, white and alpha.
    if (!name_.empty()) {
        return name_;
    }
    if (kind_ == Kind::dynamic) {
        return "UIColor(dynamic)";
    }
    if (kind_ == Kind::gray) {
        return "UIColor(" + CGFloatDescription(r_) + " " + CGFloatDescription(a_) + ")";
    }
    return "UIColor(" + CGFloatDescription(r_) + " " + CGFloatDescription(g_) + " " + CGFloatDescription(b_) +
           " " + CGFloatDescription(a_) + ")";
}
