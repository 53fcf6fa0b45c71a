#pragma once

#include "navigation/options/CVXOptions.h"

// A shape drawn behind a button's icon.
class CVXIconBackgroundOptions : public CVXOptionsOf<CVXIconBackgroundOptions> {
public:
    std::shared_ptr<Color> color;
    std::shared_ptr<Color> disabledColor;
    std::shared_ptr<Number> cornerRadius;
    std::shared_ptr<Number> width;
    std::shared_ptr<Number> height;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXIconBackgroundOptions;
        return std::tuple{value("color", &O::color), value("disabledColor", &O::disabledColor),
                          value("cornerRadius", &O::cornerRadius), value("width", &O::width),
                          value("height", &O::height)};
    }

    // The owning button's enabled value (none for the back button). Not a key: it is
    // neither merged nor copied.
    void setEnabled(std::shared_ptr<Bool> enabled) { enabled_ = std::move(enabled); }

    // Only a colour makes a background: a size or corner radius alone draws nothing.
    bool hasValue() const { return color->hasValue(); }
    std::shared_ptr<CVXIconBackgroundOptions> copy() const { return deepCopy(); }

private:
    std::shared_ptr<Bool> enabled_;
};
