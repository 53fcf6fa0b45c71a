#pragma once

#include "navigation/options/CVXComponentOptions.h"
#include "navigation/options/CVXIconBackgroundOptions.h"
#include "navigation/options/CVXInsetsOptions.h"
#include "navigation/options/CVXOptions.h"

// One button of a top bar's "leftButtons" or "rightButtons".
class CVXButtonOptions : public CVXOptionsOf<CVXButtonOptions> {
public:
    std::shared_ptr<Text> identifier;  // key "id"
    OptionsPart<CVXComponentOptions> component;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Text> fontWeight;
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Text> text;
    std::shared_ptr<Text> sfSymbol;
    std::shared_ptr<Text> testID;
    std::shared_ptr<Text> accessibilityLabel;
    std::shared_ptr<Color> color;
    std::shared_ptr<Color> disabledColor;
    std::shared_ptr<Image> icon;
    OptionsPart<CVXInsetsOptions> iconInsets;
    std::shared_ptr<Bool> enabled;
    std::shared_ptr<Bool> selectTabOnPress;
    OptionsPart<CVXIconBackgroundOptions> iconBackground;
    std::shared_ptr<Text> systemItem;
    std::shared_ptr<Bool> disableIconTint;
    std::shared_ptr<Bool> hideSharedBackground;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXButtonOptions;
        return std::tuple{value("id", &O::identifier),
                          whole("component", &O::component),
                          value("fontFamily", &O::fontFamily),
                          value("fontWeight", &O::fontWeight),
                          value("fontSize", &O::fontSize),
                          value("text", &O::text),
                          value("sfSymbol", &O::sfSymbol),
                          value("testID", &O::testID),
                          value("accessibilityLabel", &O::accessibilityLabel),
                          value("color", &O::color),
                          value("disabledColor", &O::disabledColor),
                          value("icon", &O::icon),
                          sub("iconInsets", &O::iconInsets),
                          value("enabled", &O::enabled),
                          value("selectTabOnPress", &O::selectTabOnPress),
                          sub("iconBackground", &O::iconBackground),
                          value("systemItem", &O::systemItem, &EnumerationTextParser::read),
                          value("disableIconTint", &O::disableIconTint),
                          value("hideSharedBackground", &O::hideSharedBackground)};
    }
    void didParse(const ScriptValue&) { iconBackground.edit().setEnabled(enabled); }
    void didMerge(const CVXButtonOptions& other) {
        if (other.enabled && other.enabled->hasValue())
            iconBackground.edit().setEnabled(enabled);
    }

    // New value objects throughout: consuming a value of the copy leaves this button alone.
    std::shared_ptr<CVXButtonOptions> copy() const { return deepCopy(); }
    // A copy of the defaults merged with the receiver; no defaults answers the receiver.
    std::shared_ptr<CVXButtonOptions> withDefault(const std::shared_ptr<CVXButtonOptions>& defaults) {
        if (!defaults)
            return self<CVXButtonOptions>();
        return defaults->copy()->mergeOptions(self<CVXButtonOptions>());
    }

    // An icon drawn on a background or with insets needs a view of its own.
    bool shouldCreateCustomView() const;
    bool isEnabled() const { return enabled->withDefault(true); }
    // The platform's control state: 2 (disabled) or 0 (normal).
    unsigned long state() const { return isEnabled() ? 0 : 2; }
    // The tint of the button: nil when the icon keeps its own colours, the disabled
    // colour when disabled and one is given, else the colour (nil for NoColor).
    CVXColorRef resolveColor() const;
    // Fills in the colours the button lacks (absent or consumed); changes the receiver,
    // and with it every tree that shares this button.
    std::shared_ptr<CVXButtonOptions> withDefaultColor(const std::shared_ptr<Color>& defaultColor,
                                                       const std::shared_ptr<Color>& defaultDisabledColor);
};
