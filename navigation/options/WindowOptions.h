/*
 * Holds one window setting, a colour read from the "backgroundColor" key through the field table.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

class WindowOptions : public CVXOptionsOf<WindowOptions> {
public:
    std::shared_ptr<Color> backgroundColor;

    static constexpr auto fields() {
        using namespace options_fields;
        return std::tuple{value("backgroundColor", &WindowOptions::backgroundColor)};
    }
};
