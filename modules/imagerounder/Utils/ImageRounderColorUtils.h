#pragma once

#include <memory>
#include <string>

class UIColor;

class ImageRounderColorUtils {
public:
    // An opaque colour from hexadecimal text, "#RRGGBB" or "RRGGBB": the digits up to the
    // first other character as one number whose low 24 bits are red, green and blue (an
    // alpha byte before them is ignored). Text without digits gives black.
    static std::shared_ptr<UIColor> colorFromHexString(const std::string& text);
};
