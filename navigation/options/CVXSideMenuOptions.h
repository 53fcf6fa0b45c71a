/*
 * Groups the settings of both drawers with the two that belong to the side menu as a whole, and
 * maps each to its script key.
 */
#pragma once

#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXSideMenuSideOptions.h"

// Root key "sideMenu".
class CVXSideMenuOptions : public CVXOptionsOf<CVXSideMenuOptions> {
public:
    OptionsPart<CVXSideMenuSideOptions> left;
    OptionsPart<CVXSideMenuSideOptions> right;
    std::shared_ptr<Text> animationType;
    // The drawer's open-gesture mask ("bezel" 8, anything else 30); empty when missing.
    std::shared_ptr<SideMenuOpenMode> openGestureMode;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXSideMenuOptions;
        // Both sides share one type, so a key such as "visible" is given separately under "left"
        // and "right".
        return std::tuple{sub("left", &O::left), sub("right", &O::right),
                          value("animationType", &O::animationType),
                          value("openGestureMode", &O::openGestureMode)};
    }
};
