#pragma once

#include <memory>

#include "platform/uikit/UIVisualEffect.h"

enum class UIBlurEffectStyle {
    ExtraLight = 0,
    Light = 1,
    Dark = 2,
    Regular = 4,
    Prominent = 5,
    SystemUltraThinMaterial = 6,
    SystemThinMaterial = 7,
    SystemMaterial = 8,
    SystemThickMaterial = 9,
    SystemChromeMaterial = 10,
    SystemUltraThinMaterialLight = 11,
    SystemThinMaterialLight = 12,
    SystemMaterialLight = 13,
    SystemThickMaterialLight = 14,
    SystemChromeMaterialLight = 15,
    SystemUltraThinMaterialDark = 16,
    SystemThinMaterialDark = 17,
    SystemMaterialDark = 18,
    SystemThickMaterialDark = 19,
    SystemChromeMaterialDark = 20,
};

// A blur of a style. Headless, it is drawn as a translucent wash of the style's tone.
class UIBlurEffect : public UIVisualEffect {
public:
    static std::shared_ptr<UIBlurEffect> effectWithStyle(UIBlurEffectStyle style) {
        return std::make_shared<UIBlurEffect>(style);
    }
    explicit UIBlurEffect(UIBlurEffectStyle style) : style_(style) {}

    UIBlurEffectStyle style() const { return style_; }
    // YES for the styles that darken.
    bool isDark() const;
    std::string effectDescription() const override;

private:
    UIBlurEffectStyle style_;
};
