/*
 * Tells dark blur styles from the rest by an explicit list and describes an effect by its style
 * number; unlisted styles, SystemChromeMaterial among them, count as not dark.
 */
#include "platform/uikit/UIBlurEffect.h"

bool UIBlurEffect::isDark() const {
    switch (style_) {
        case UIBlurEffectStyle::Dark:
        case UIBlurEffectStyle::SystemUltraThinMaterialDark:
        case UIBlurEffectStyle::SystemThinMaterialDark:
        case UIBlurEffectStyle::SystemMaterialDark:
        case UIBlurEffectStyle::SystemThickMaterialDark:
        case UIBlurEffectStyle::SystemChromeMaterialDark:
            return true;
        default:
            return false;
    }
}

std::string UIBlurEffect::effectDescription() const {
    return "blur(" + std::to_string(static_cast<int>(style_)) + ")";
}
