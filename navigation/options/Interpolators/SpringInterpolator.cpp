#include "navigation/options/Interpolators/SpringInterpolator.h"

#include <cmath>
#include <limits>

// The transcendental functions run in single precision on single-precision arguments,
// the sums and products around them in double.
double SpringInterpolator::interpolate(double x) const {
    const double beta = damping_ / (2 * mass_);
    const double omega0 = std::sqrt(static_cast<float>(stiffness_ / mass_));
    const double b = (allowsOverdamping_ || beta <= omega0) ? beta : omega0;
    const double v = velocity_;

    // A damped frequency that rounds to 0 in single precision is the critical case; taken
    // as under- or over-damped it would divide by zero.
    const double omegaD = std::sqrt(static_cast<float>(std::abs(omega0 * omega0 - b * b)));
    if (b < omega0 && omegaD > 0) {
        const double envelope = std::exp(static_cast<float>(-b * x));
        const double sine = std::sin(static_cast<float>(omegaD * x));
        const double cosine = std::cos(static_cast<float>(omegaD * x));
        return 1 + envelope * (((v - b) / omegaD) * sine - cosine);
    }
    if (b <= omega0 || omegaD == 0) {
        const double envelope = std::exp(static_cast<float>(-b * x));
        return 1 + envelope * ((v - b) * x - 1);
    }
    // Over-damped: e^(−bx)·sinh(ωd·x) and e^(−bx)·cosh(ωd·x). Taken literally, sinh and
    // cosh overflow single precision once ωd·x passes about 89 (a stiff or heavily damped
    // spring reaches that well before progress 1) and the product turns into inf or NaN.
    // Folding the envelope into the exponentials gives the same values without the
    // overflow: e^(−bx)·cosh(ωd·x) = (e^((ωd−b)x) + e^(−(ωd+b)x)) / 2, and likewise sinh.
    const double slow = std::exp(static_cast<float>((omegaD - b) * x));
    const double fast = std::exp(static_cast<float>(-(omegaD + b) * x));
    const double envelopeSinh = (slow - fast) / 2;
    const double envelopeCosh = (slow + fast) / 2;
    return 1 + ((v - b) / omegaD) * envelopeSinh - envelopeCosh;
}

double SpringInterpolator::durationForEpsilon(double epsilon) const {
    if (epsilon > 1)
        return 0;
    const double beta = damping_ / (2 * mass_);
    // Without decay, or with nothing to fall below, the search would never end.
    if (!(beta > 0) || !(epsilon > 0))
        return std::numeric_limits<double>::infinity();
    // e^(−βt) reaches 0 in single precision by βt ≈ 104, so a finite β ends the search
    // by then; the bound only guards a β too small for that to happen in reasonable time.
    constexpr long kMaximumSteps = 10'000'000;
    for (long step = 1; step <= kMaximumSteps; ++step) {
        double t = step * 0.1;
        if (std::exp(static_cast<float>(-beta * t)) < epsilon)
            return t;
    }
    return std::numeric_limits<double>::infinity();
}
