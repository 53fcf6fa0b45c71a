/*
 * Ties two boolean overlay settings to their script keys in one compile-time table; a new setting
 * needs both a member and an entry in fields().
 */
#pragma once

#include "navigation/options/CVXOptions.h"

class CVXOverlayOptions : public CVXOptionsOf<CVXOverlayOptions> {
public:
    std::shared_ptr<Bool> interceptTouchOutside;
    std::shared_ptr<Bool> handleKeyboardEvents;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXOverlayOptions;
        return std::tuple{value("interceptTouchOutside", &O::interceptTouchOutside),
                          value("handleKeyboardEvents", &O::handleKeyboardEvents)};
    }
};
