/*
 * Blends two colours in RGB or Lab. interpolateToValue splits both into four components, eases
 * each one with QZLinearInterpolate and rebuilds a colour. The Lab path runs through linear RGB
 * and XYZ and returns by the inverse steps, so a constant or matrix changed in one direction needs
 * its counterpart changed in the other.
 */
#include "navigation/options/Interpolators/UIColor+Interpolation.h"

#include <array>
#include <cmath>

const QZInterpolationBehavior QZInterpolationBehaviorUseDefault = "QZInterpolationBehaviorUseDefault";
const QZInterpolationBehavior QZInterpolationBehaviorUseRGB = "QZInterpolationBehaviorUseRGB";

// The blend is eased, not proportional: the factor equals 1 − (1 − progress)^4. At 0.5 it is
// 0.9375, so 0 to 10 gives 9.375.
double QZLinearInterpolate(double from, double to, double progress) {
    double eased = (progress - 1) * (progress - 1) * (progress - 1) * (1 - progress) + 1;
    return from + eased * (to - from);
}

namespace {

using QZColorComponents = std::array<double, 4>;

// CIE constants: ε = 216 / 24389 and κ = 24389 / 27.
constexpr double kQZLabEpsilon = 0.008856451679035631;
constexpr double kQZLabKappa = 903.2962962962963;

QZColorComponents QZRGBComponentsFromColor(const UIColor& color) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    color.getRed(&r, &g, &b, &a);
    return {r, g, b, a};
}

std::shared_ptr<UIColor> QZColorFromRGBComponents(const QZColorComponents& c) {
    return UIColor::colorWithRed(c[0], c[1], c[2], c[3]);
}

// Undoes the sRGB transfer curve, since the XYZ matrix needs linear light: 0.5 becomes about
// 0.214.
double qzLinearised(double c) {
    return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}

// The branches meet at ε, where both give about 0.2069.
double qzLabF(double t) {
    return t > kQZLabEpsilon ? std::cbrt(t) : (kQZLabKappa * t + 16) / 116;
}

// Inverse of qzLinearised. Negative input takes the linear branch, so pow never gets a negative
// base.
double qzCompanded(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 0.4166666666666667) - 0.055;
}

// X, Y and Z are used without dividing by a reference white: a colour converted to Lab
// and back returns to its own components, at the price of a grey that is not neutral.
QZColorComponents QZLabComponentsFromColor(const UIColor& color) {
    QZColorComponents rgb = QZRGBComponentsFromColor(color);
    double r = qzLinearised(rgb[0]), g = qzLinearised(rgb[1]), b = qzLinearised(rgb[2]);
    double x = (41.24564 * r + 35.75761 * g + 18.04375 * b) / 100;
    double y = (21.26729 * r + 71.51522 * g + 7.2175 * b) / 100;
    double z = (1.93339 * r + 11.9192 * g + 95.03041 * b) / 100;
    double fx = qzLabF(x), fy = qzLabF(y), fz = qzLabF(z);
    // Alpha skips the conversion and keeps the last slot.
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz), rgb[3]};
}

double qzFromLabF(double f) {
    double cube = f * f * f;
    return cube > kQZLabEpsilon ? cube : (116 * f - 16) / kQZLabKappa;
}

std::shared_ptr<UIColor> QZColorFromLabComponents(const QZColorComponents& lab) {
    double fy = (lab[0] + 16) / 116;
    double fx = fy + lab[1] / 500;
    double fz = fy - lab[2] / 200;
    double x = qzFromLabF(fx);
    // Lightness 8 is κ·ε, the point where qzLabF changes branch; lightness 4 gives y = 4 / κ,
    // about 0.0044.
    double y = lab[0] > 8 ? fy * fy * fy : lab[0] / kQZLabKappa;
    double z = qzFromLabF(fz);
    double r = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    double g = -0.969266 * x + 1.8760108 * y + 0.041556 * z;
    double b = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    return QZColorFromRGBComponents({qzCompanded(r), qzCompanded(g), qzCompanded(b), lab[3]});
}

}  // namespace

namespace Interpolation {

std::shared_ptr<UIColor> interpolateToValue(const std::shared_ptr<UIColor>& from, const id& to,
                                            double progress, QZInterpolationBehavior behavior) {
    auto target = std::dynamic_pointer_cast<UIColor>(to);
    if (!from || !target)
        return nullptr;
    // The ends return the given objects themselves, which avoids rounding from a conversion and
    // keeps the ease within its range.
    if (progress <= 0)
        return from;
    if (progress >= 1)
        return target;
    // Any behaviour other than RGB, the default included, blends in Lab.
    bool rgb = behavior == QZInterpolationBehaviorUseRGB;
    QZColorComponents a = rgb ? QZRGBComponentsFromColor(*from) : QZLabComponentsFromColor(*from);
    QZColorComponents b = rgb ? QZRGBComponentsFromColor(*target) : QZLabComponentsFromColor(*target);
    QZColorComponents blend;
    // Alpha is the fourth component and follows the same ease.
    for (size_t i = 0; i < blend.size(); ++i) blend[i] = QZLinearInterpolate(a[i], b[i], progress);
    return rgb ? QZColorFromRGBComponents(blend) : QZColorFromLabComponents(blend);
}

}  // namespace Interpolation
