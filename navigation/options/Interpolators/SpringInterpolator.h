#pragma once

#include "navigation/options/Interpolators/Interpolator.h"

// A damped spring released from 0 towards 1, with progress as time. Unless
// allowsOverdamping is set the spring is at most critically damped, so it always
// reaches 1 as fast as it can without oscillating.
class SpringInterpolator : public Interpolator {
public:
    SpringInterpolator(double mass, double damping, double stiffness, bool allowsOverdamping,
                       double initialVelocity)
        : mass_(mass),
          damping_(damping),
          stiffness_(stiffness),
          allowsOverdamping_(allowsOverdamping),
          velocity_(initialVelocity) {}

    double mass() const { return mass_; }
    double damping() const { return damping_; }
    double stiffness() const { return stiffness_; }
    bool allowsOverdamping() const { return allowsOverdamping_; }
    double velocity() const { return velocity_; }

    double interpolate(double progress) const override;

    // The first multiple of 0.1 at which the envelope e^(−βt) falls below epsilon; 0 for
    // an epsilon above 1, infinity when the envelope never falls below it.
    double durationForEpsilon(double epsilon) const;

private:
    const double mass_;
    const double damping_;
    const double stiffness_;
    const bool allowsOverdamping_;
    const double velocity_;
};
