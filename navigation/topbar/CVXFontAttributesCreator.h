#pragma once

#include <optional>
#include <string>

#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

// Text attributes for the bar's titles, subtitles and button titles: foreground colour,
// a font built by the runtime's font utility and a paragraph style.
class CVXFontAttributesCreator {
public:
    // From an empty map.
    static NSStringAttributes createWithFontFamily(const std::optional<std::string>& fontFamily,
                                                   std::optional<double> fontSize,
                                                   const std::optional<std::string>& fontWeight,
                                                   const UIColorPtr& color, bool centered);
    // A copy of `attributes` in which the colour (removed when null), the font (built over
    // the map's own font) and a new paragraph style are replaced.
    static NSStringAttributes createFromDictionary(const NSStringAttributes& attributes,
                                                   const std::optional<std::string>& fontFamily,
                                                   std::optional<double> fontSize,
                                                   const std::optional<std::string>& fontWeight,
                                                   const UIColorPtr& color, bool centered);
    // The size when given; else the existing font's point size; else 17.
    static CGFloat resolveFontSize(const UIFontPtr& font, std::optional<double> fontSize);
};
