/*
 * Turns script style values into platform fonts. updateFont settles size, weight, slant and family
 * first, each from the given value, else from the existing font, else from a default, and only
 * then looks for a face. Weight text goes through weightFromString. A named family is searched by
 * face name, and the system font answers when that search finds nothing.
 */
#include "platform/runtime/RCTFont.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/runtime/RCTLog.h"
#include "platform/uikit/UIFont.h"

namespace {
constexpr CGFloat kDefaultFontSize = 14;
}

std::optional<CGFloat> RCTFont::weightFromString(const std::string& weight) {
    // Built on the first call and kept for the life of the process. Each step of the scale is
    // entered twice, under its lowercased name and under its number; "normal" is added by hand.
    // The text looked up is not lowercased, so "bold" and "700" are found but "Bold" is not.
    static const auto* weights = [] {
        auto* table = new std::map<std::string, CGFloat>{{"normal", UIFontWeightRegular}};
        for (const auto& step : UIFontWeightScale) {
            std::string name = NSStringExtensionMethods::lowercaseString(step.name);
            (*table)[name] = step.weight;
            (*table)[std::to_string(step.number)] = step.weight;
        }
        return table;
    }();
    auto found = weights->find(weight);
    if (found == weights->end())
        return std::nullopt;
    return found->second;
}

std::shared_ptr<UIFont> RCTFont::updateFont(const std::shared_ptr<UIFont>& font,
                                            const std::optional<std::string>& family,
                                            std::optional<CGFloat> size,
                                            const std::optional<std::string>& weight,
                                            const std::optional<std::string>& style,
                                            const std::optional<std::string>& variant,
                                            CGFloat scaleMultiplier) {
    CGFloat pointSize = size ? *size : font ? font->pointSize() : kDefaultFontSize;
    // Written as a negation so that NaN is caught along with zero and negative sizes. The default
    // goes in before the multiplier: size 0 with multiplier 2 gives 28.
    if (!(pointSize > 0))
        pointSize = kDefaultFontSize;
    if (scaleMultiplier > 0)
        pointSize *= scaleMultiplier;

    UIFontWeight fontWeight = font ? font->weight() : UIFontWeightRegular;
    if (weight) {
        if (auto parsed = weightFromString(*weight)) {
            fontWeight = *parsed;
        } else {
            RCTLogWarn("Unknown font weight '%s'", weight->c_str());
        }
    }
    bool italic = style ? *style == "italic" : font && font->isItalic();

    // A family that is given but empty leads to the system font, while one that is not given keeps
    // the existing font's named family.
    std::string familyName = family                          ? *family
                             : font && !font->isSystemFont() ? font->familyName()
                                                             : std::string();
    if (!familyName.empty() && familyName != "System") {
        // A named family: the face that carries the weight and style in its name when
        // there is one, else the family's regular face.
        std::string suffix;
        // Bold italic tries "X Bold Oblique", then "X Bold Italic", then plain "X". A weight below
        // bold adds no suffix, so "600" upright goes straight to "X".
        if (fontWeight >= UIFontWeightBold)
            suffix += " Bold";
        if (italic)
            suffix += " Oblique";
        std::shared_ptr<UIFont> named;
        if (!suffix.empty())
            named = UIFont::fontWithName(familyName + suffix, pointSize);
        if (!named && italic)
            named = UIFont::fontWithName(
                familyName + (fontWeight >= UIFontWeightBold ? " Bold" : "") + " Italic", pointSize);
        if (!named)
            named = UIFont::fontWithName(familyName, pointSize);
        if (named)
            return named;
        RCTLogWarn("Unrecognized font family '%s'", familyName.c_str());
    }
    if (italic)
        return UIFont::italicSystemFontOfSize(pointSize);
    return UIFont::systemFontOfSize(pointSize, fontWeight);
}
