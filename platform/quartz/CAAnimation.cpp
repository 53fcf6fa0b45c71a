/*
 * Copies animations without losing their concrete type, and evaluates the motion of a damped
 * spring. Each copy() makes an object of its own class and hands it to the virtual copyInto, which
 * first lets the base class fill its fields and then adds its own. Delegates, completions and
 * timing functions carry over to the copy, while a group copies its members recursively. The
 * spring's settlingDuration samples valueAt, so both follow the same formula and the same check of
 * the parameters.
 */
#include "platform/quartz/CAAnimation.h"

std::shared_ptr<CAAnimation> CAAnimation::copy() const {
    auto c = std::make_shared<CAAnimation>();
    copyInto(*c);
    return c;
}

// The delegate and timing function are shared pointers, so original and copy refer to the same
// objects; the copy reports to the same delegate. A field added to the class must be added here
// too, or copies silently get its default.
void CAAnimation::copyInto(CAAnimation& target) const {
    target.duration_ = duration_;
    target.beginTime_ = beginTime_;
    target.timingFunction_ = timingFunction_;
    target.fillMode_ = fillMode_;
    target.removedOnCompletion_ = removedOnCompletion_;
    target.delegate_ = delegate_;
    target.completion_ = completion_;
}

std::shared_ptr<CAPropertyAnimation> CAPropertyAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<CAPropertyAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<CAAnimation> CAPropertyAnimation::copy() const {
    auto c = std::make_shared<CAPropertyAnimation>();
    copyInto(*c);
    return c;
}

void CAPropertyAnimation::copyInto(CAAnimation& target) const {
    CAAnimation::copyInto(target);
    // The static_cast has no run-time check. It holds because each copy() passes a target of its
    // own class, and overrides further down pass their own subclass.
    auto& t = static_cast<CAPropertyAnimation&>(target);
    t.keyPath_ = keyPath_;
    t.additive_ = additive_;
    t.cumulative_ = cumulative_;
}

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<CABasicAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<CAAnimation> CABasicAnimation::copy() const {
    auto c = std::make_shared<CABasicAnimation>();
    copyInto(*c);
    return c;
}

void CABasicAnimation::copyInto(CAAnimation& target) const {
    CAPropertyAnimation::copyInto(target);
    auto& t = static_cast<CABasicAnimation&>(target);
    t.fromValue_ = fromValue_;
    t.toValue_ = toValue_;
    t.byValue_ = byValue_;
}

std::shared_ptr<CAKeyframeAnimation> CAKeyframeAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<CAKeyframeAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<CAAnimation> CAKeyframeAnimation::copy() const {
    auto c = std::make_shared<CAKeyframeAnimation>();
    copyInto(*c);
    return c;
}

void CAKeyframeAnimation::copyInto(CAAnimation& target) const {
    CAPropertyAnimation::copyInto(target);
    auto& t = static_cast<CAKeyframeAnimation&>(target);
    t.values_ = values_;
    t.keyTimes_ = keyTimes_;
    t.timingFunctions_ = timingFunctions_;
}

std::shared_ptr<CASpringAnimation> CASpringAnimation::animationWithKeyPath(std::string keyPath) {
    auto animation = std::make_shared<CASpringAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
}

std::shared_ptr<CAAnimation> CASpringAnimation::copy() const {
    auto c = std::make_shared<CASpringAnimation>();
    copyInto(*c);
    return c;
}

void CASpringAnimation::copyInto(CAAnimation& target) const {
    CABasicAnimation::copyInto(target);
    auto& t = static_cast<CASpringAnimation&>(target);
    t.mass_ = mass_;
    t.stiffness_ = stiffness_;
    t.damping_ = damping_;
    t.initialVelocity_ = initialVelocity_;
}

double CASpringAnimation::valueAt(double time) const {
    // The negated comparisons also catch NaN, which fails every comparison. Such a spring counts
    // as already at its target.
    if (!(mass_ > 0) || !(stiffness_ > 0) || !(damping_ >= 0))
        return 1;
    // x is the distance left to the target: it starts at 1 and moves with the
    // equation m·x'' + d·x' + k·x = 0.
    double omega = std::sqrt(stiffness_ / mass_);
    // Damping ratio: below 1 the spring swings past the target, at 1 it returns fastest without
    // swinging, above 1 it creeps in. The defaults (mass 1, stiffness 100, damping 10) give omega
    // 10 and zeta 0.5.
    double zeta = damping_ / (2 * std::sqrt(stiffness_ * mass_));
    // Velocity towards the target shrinks the distance left, hence the minus sign.
    double x0 = 1, v0 = -initialVelocity_;
    double x;
    if (zeta < 1) {
        double omegaD = omega * std::sqrt(1 - zeta * zeta);
        x = std::exp(-zeta * omega * time) *
            (x0 * std::cos(omegaD * time) + (v0 + zeta * omega * x0) / omegaD * std::sin(omegaD * time));
    } else if (zeta == 1) {
        // With zeta exactly 1, omegaD and root would both be 0 and the other two branches would
        // divide by zero, so this case needs its own formula.
        x = std::exp(-omega * time) * (x0 + (v0 + omega * x0) * time);
    } else {
        double root = omega * std::sqrt(zeta * zeta - 1);
        double r1 = -zeta * omega + root, r2 = -zeta * omega - root;
        // c1 and c2 are chosen so that x starts at x0 with speed v0. With mass 1, stiffness 100,
        // damping 25 and no initial velocity, r1 is -5, r2 is -20, c2 is -1/3 and c1 is 4/3.
        double c2 = (v0 - r1 * x0) / (r2 - r1), c1 = x0 - c2;
        x = c1 * std::exp(r1 * time) + c2 * std::exp(r2 * time);
    }
    return 1 - x;
}

double CASpringAnimation::settlingDuration() const {
    if (!(mass_ > 0) || !(stiffness_ > 0) || !(damping_ >= 0))
        return 0;
    constexpr double kEpsilon = 0.001, kStep = 0.001, kLimit = 60;
    double lastOutside = 0;
    // A swinging spring enters and leaves the 0.1 % band repeatedly, so the scan goes to the limit
    // and keeps the last sample outside instead of stopping at the first one inside. An undamped
    // spring stays outside until the end and gets about 60 s. Each call evaluates some 60,000
    // samples.
    for (double t = 0; t <= kLimit; t += kStep)
        if (std::abs(1 - valueAt(t)) >= kEpsilon)
            lastOutside = t;
    return std::min(kLimit, lastOutside + kStep);
}

std::shared_ptr<CAAnimation> CAAnimationGroup::copy() const {
    auto c = std::make_shared<CAAnimationGroup>();
    copyInto(*c);
    return c;
}

void CAAnimationGroup::copyInto(CAAnimation& target) const {
    CAAnimation::copyInto(target);
    auto& t = static_cast<CAAnimationGroup&>(target);
    t.animations_.clear();
    // The virtual copy() keeps each member's concrete type, nested groups included. Null members
    // stay null, so positions match the original list.
    for (const auto& animation : animations_)
        t.animations_.push_back(animation ? animation->copy() : nullptr);
}
