#pragma once

#include <optional>
#include <string>

#include "navigation/options/CVXOptions.h"

// How a drawer opens: pushing the content aside or above it.
enum KXDrawerOpenMode : long { KXDrawerOpenModePushContent = 0, KXDrawerOpenModeAboveContent = 1 };

// Exactly "aboveContent" opens above the content; any other string, or none, pushes it.
inline KXDrawerOpenMode KXDrawerOpenModeFromString(const std::optional<std::string>& string) {
    return string == "aboveContent" ? KXDrawerOpenModeAboveContent : KXDrawerOpenModePushContent;
}

// One drawer side ("left" or "right") of a side menu.
class CVXSideMenuSideOptions : public CVXOptionsOf<CVXSideMenuSideOptions> {
public:
    // One-shot: consumed by the presenter once it has opened or closed the drawer.
    std::shared_ptr<Bool> visible;
    std::shared_ptr<Bool> enabled;
    std::shared_ptr<Double> width;
    std::shared_ptr<Bool> shouldStretchDrawer;
    std::shared_ptr<Double> animationVelocity;
    std::shared_ptr<Text> openMode;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXSideMenuSideOptions;
        return std::tuple{value("visible", &O::visible),
                          value("enabled", &O::enabled),
                          value("width", &O::width, MeasureParser::read),
                          value("shouldStretchDrawer", &O::shouldStretchDrawer),
                          value("animationVelocity", &O::animationVelocity, MeasureParser::read),
                          value("openMode", &O::openMode)};
    }
};
