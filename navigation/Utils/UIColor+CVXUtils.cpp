/*
 * Reads colours as transparency, as hex text and as coordinates in the Lab space. The Lab path
 * runs in two steps, from sRGB to XYZ and from XYZ to Lab, and both must use the same 0 to 100
 * scale.
 */
#include "navigation/Utils/UIColor+CVXUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UIColorCVXUtils {

bool isTransparent(const UIColor& color) {
    return color.alphaComponent() == 0;
}

std::string toHex(const UIColor& color) {
    CGFloat components[3] = {0, 0, 0};
    color.getRed(&components[0], &components[1], &components[2], nullptr);
    long channels[3];
    for (int i = 0; i < 3; ++i) {
        // Extended-range colours go beyond 0...1; a hex colour cannot, so keep each
        // channel to two digits instead of printing a wrapped or three-digit value.
        long value = std::lround(static_cast<float>(components[i] * 255));
        channels[i] = std::clamp(value, 0L, 255L);
    }
    // Exactly enough for the hash sign, six digits and the terminating null, which holds because
    // each channel was clamped to 255.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02lX%02lX%02lX", channels[0], channels[1], channels[2]);
    return buffer;
}

void rgbToXYZr(double r, double g, double b, double& x, double& y, double& z) {
    // Undoes the sRGB gamma, with a straight line near black. White (1, 1, 1) comes out as about
    // (95.05, 100, 108.9).
    auto linear = [](double c) { return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92; };
    r = linear(r) * 100;
    g = linear(g) * 100;
    b = linear(b) * 100;
    x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
}

void xyzToLabx(double x, double y, double z, double& l, double& a, double& b) {
    // The linear branch avoids the cube root's steep slope near zero. Black gives 16/116 for each
    // axis, so l is 0.
    auto f = [](double t) { return t > 0.008856 ? std::pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0; };
    double fx = f(x / 95.047);
    double fy = f(y / 100.0);
    double fz = f(z / 108.883);
    l = 116 * fy - 16;
    a = 500 * (fx - fy);
    b = 200 * (fy - fz);
}

void rgbToLabx(double r, double g, double b, double& l, double& a, double& bOut) {
    double x, y, z;
    rgbToXYZr(r, g, b, x, y, z);
    xyzToLabx(x, y, z, l, a, bOut);
}

}  // namespace UIColorCVXUtils
