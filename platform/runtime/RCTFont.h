#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CGGeometry.h"

class UIFont;

// Fonts from script style values.
class RCTFont {
public:
    // A font from an existing one (may be nil) changed by whatever is given: a family
    // name ("System" or empty is the system font), a size in points, a weight ("normal",
    // "bold", "100" to "900", or "ultralight", "thin", "light", "regular", "medium",
    // "semibold", "heavy", "black"), a style ("normal" or "italic") and a variant (not
    // drawn here; accepted and ignored). The size is multiplied by the scale multiplier.
    // Without an existing font and without a size, the size is 14 points. A family that no
    // installed face has falls back to the system font with the weight asked for.
    static std::shared_ptr<UIFont> updateFont(const std::shared_ptr<UIFont>& font,
                                              const std::optional<std::string>& family,
                                              std::optional<CGFloat> size,
                                              const std::optional<std::string>& weight,
                                              const std::optional<std::string>& style,
                                              const std::optional<std::string>& variant,
                                              CGFloat scaleMultiplier = 1);

    // A weight text on the platform's scale; empty for text that is no weight.
    static std::optional<CGFloat> weightFromString(const std::string& weight);
};
