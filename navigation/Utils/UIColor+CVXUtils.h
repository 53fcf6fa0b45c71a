#pragma once

#include <string>

#include "platform/uikit/UIColor.h"

// Colour helpers of the navigation library.

namespace UIColorCVXUtils {

// YES when the colour's alpha is exactly 0.
bool isTransparent(const UIColor& color);

// "#RRGGBB" of the colour's red, green and blue (a grey colour answers its level in all
// three), each times 255, rounded half away from zero and kept within 0...255.
std::string toHex(const UIColor& color);

// sRGB (components 0...1) to CIE XYZ on the 0...100 scale.
void rgbToXYZr(double r, double g, double b, double& x, double& y, double& z);
// CIE XYZ to CIE Lab against the D65 white (95.047, 100, 108.883).
void xyzToLabx(double x, double y, double z, double& l, double& a, double& b);
// sRGB to CIE Lab.
void rgbToLabx(double r, double g, double b, double& l, double& a, double& bOut);

}  // namespace UIColorCVXUtils
