/*
 * Builds the attribute map for bar texts. Both creators end in createFromDictionary, which changes
 * a copy, so the caller's map stays as it was.
 */
#include "navigation/topbar/CVXFontAttributesCreator.h"

#include "platform/runtime/RCTFont.h"
#include "platform/uikit/NSMutableParagraphStyle.h"

namespace {
constexpr CGFloat kDefaultFontSize = 17;
}

NSStringAttributes CVXFontAttributesCreator::createWithFontFamily(
    const std::optional<std::string>& fontFamily, std::optional<double> fontSize,
    const std::optional<std::string>& fontWeight, const UIColorPtr& color, bool centered) {
    return createFromDictionary({}, fontFamily, fontSize, fontWeight, color, centered);
}

NSStringAttributes CVXFontAttributesCreator::createFromDictionary(
    const NSStringAttributes& attributes, const std::optional<std::string>& fontFamily,
    std::optional<double> fontSize, const std::optional<std::string>& fontWeight, const UIColorPtr& color,
    bool centered) {
    NSStringAttributes result = attributes;
    result.setObject(color, NSForegroundColorAttributeName);

    auto existing = result.font();
    // The size is settled before the font is built, so the utility gets a definite number: with no
    // size given, an existing 15 point font yields 15, and no font at all yields 17.
    auto font = RCTFont::updateFont(existing, fontFamily, resolveFontSize(existing, fontSize), fontWeight,
                                    std::nullopt, std::nullopt, 1);
    result.setObject(font, NSFontAttributeName);

    // Replaces the whole paragraph style, so other settings of an earlier one are not carried
    // over.
    auto paragraph = std::make_shared<NSMutableParagraphStyle>();
    if (centered)
        paragraph->setAlignment(NSTextAlignment::Center);
    result.setObject(paragraph, NSParagraphStyleAttributeName);
    return result;
}

CGFloat CVXFontAttributesCreator::resolveFontSize(const UIFontPtr& font, std::optional<double> fontSize) {
    // Tests whether a size is present, not its value: a given 0 is returned as 0.
    if (fontSize)
        return *fontSize;
    if (font)
        return font->pointSize();
    return kDefaultFontSize;
}
