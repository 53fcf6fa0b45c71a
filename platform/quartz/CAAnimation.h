#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CAMediaTimingFunction.h"
#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CGColor.h"
#include "platform/quartz/CGPath.h"

// A value an animation moves between; monostate is nil. A path is held, not copied: paths
// do not change once made.
using CAAnimationValue =
    std::variant<std::monostate, double, CGPoint, CGSize, CGRect, CATransform3D, CGColor, CGPathRef>;

inline constexpr const char* kCAFillModeRemoved = "removed";
inline constexpr const char* kCAFillModeForwards = "forwards";
inline constexpr const char* kCAFillModeBackwards = "backwards";
inline constexpr const char* kCAFillModeBoth = "both";

class CAAnimation;

// Told when an added animation starts and when it stops. `finished` is NO when the
// animation was removed (or replaced, or its layer went away) before its end.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(const std::shared_ptr<CAAnimation>& animation) {}
    virtual void animationDidStop(const std::shared_ptr<CAAnimation>& animation, bool finished) {}
};

// The base of layer animations. A layer keeps a copy of what is added to it
// (CALayer::addAnimation), so changing an animation after adding it changes nothing.
// Animations do not change the layer's own property values; they are records with a
// start and an end on the platform clock.
class CAAnimation : public NSObject {
public:
    static std::shared_ptr<CAAnimation> animation() { return std::make_shared<CAAnimation>(); }

    // A deep copy (groups copy their members).
    virtual std::shared_ptr<CAAnimation> copy() const;

    // 0 means the enclosing transaction's duration when added (0.25 s by default).
    double duration() const { return duration_; }
    void setDuration(double duration) { duration_ = duration; }
    // 0 means "when added"; otherwise a time on the platform clock (CACurrentMediaTime()).
    double beginTime() const { return beginTime_; }
    void setBeginTime(double beginTime) { beginTime_ = beginTime; }
    const std::shared_ptr<CAMediaTimingFunction>& timingFunction() const { return timingFunction_; }
    void setTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) {
        timingFunction_ = std::move(function);
    }
    const std::string& fillMode() const { return fillMode_; }
    void setFillMode(std::string mode) { fillMode_ = std::move(mode); }
    // YES (the default): the layer drops the animation when it ends.
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }

    // Held strongly, as the platform's animations hold their delegates: a delegate lives
    // at least as long as the animation that reports to it.
    const std::shared_ptr<CAAnimationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) { delegate_ = std::move(delegate); }
    // A block run after the delegate's animationDidStop, with the same flag.
    using Completion = std::function<void(bool finished)>;
    const Completion& completion() const { return completion_; }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

protected:
    // Copies this object's fields into `target`, which is of this class or a subclass.
    virtual void copyInto(CAAnimation& target) const;

private:
    double duration_ = 0;
    double beginTime_ = 0;
    std::shared_ptr<CAMediaTimingFunction> timingFunction_;
    std::string fillMode_ = kCAFillModeRemoved;
    bool removedOnCompletion_ = true;
    std::shared_ptr<CAAnimationDelegate> delegate_;
    Completion completion_;
};

class CAPropertyAnimation : public CAAnimation {
public:
    static std::shared_ptr<CAPropertyAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<CAAnimation> copy() const override;

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
    bool isAdditive() const { return additive_; }
    void setAdditive(bool additive) { additive_ = additive; }
    bool isCumulative() const { return cumulative_; }
    void setCumulative(bool cumulative) { cumulative_ = cumulative; }

protected:
    void copyInto(CAAnimation& target) const override;

private:
    std::string keyPath_;
    bool additive_ = false;
    bool cumulative_ = false;
};

class CABasicAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<CAAnimation> copy() const override;

    const CAAnimationValue& fromValue() const { return fromValue_; }
    void setFromValue(CAAnimationValue value) { fromValue_ = std::move(value); }
    const CAAnimationValue& toValue() const { return toValue_; }
    void setToValue(CAAnimationValue value) { toValue_ = std::move(value); }
    const CAAnimationValue& byValue() const { return byValue_; }
    void setByValue(CAAnimationValue value) { byValue_ = std::move(value); }

protected:
    void copyInto(CAAnimation& target) const override;

private:
    CAAnimationValue fromValue_;
    CAAnimationValue toValue_;
    CAAnimationValue byValue_;
};

class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<CAAnimation> copy() const override;

    const std::vector<CAAnimationValue>& values() const { return values_; }
    void setValues(std::vector<CAAnimationValue> values) { values_ = std::move(values); }
    // Fractions of the duration, one per value; empty spaces the values evenly.
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
    const std::vector<std::shared_ptr<CAMediaTimingFunction>>& timingFunctions() const {
        return timingFunctions_;
    }
    void setTimingFunctions(std::vector<std::shared_ptr<CAMediaTimingFunction>> functions) {
        timingFunctions_ = std::move(functions);
    }

protected:
    void copyInto(CAAnimation& target) const override;

private:
    std::vector<CAAnimationValue> values_;
    std::vector<double> keyTimes_;
    std::vector<std::shared_ptr<CAMediaTimingFunction>> timingFunctions_;
};

// A damped spring (mass on a spring with a damper) from fromValue to toValue.
class CASpringAnimation : public CABasicAnimation {
public:
    static std::shared_ptr<CASpringAnimation> animationWithKeyPath(std::string keyPath);
    std::shared_ptr<CAAnimation> copy() const override;

    double mass() const { return mass_; }
    void setMass(double mass) { mass_ = mass; }
    double stiffness() const { return stiffness_; }
    void setStiffness(double stiffness) { stiffness_ = stiffness; }
    double damping() const { return damping_; }
    void setDamping(double damping) { damping_ = damping; }
    // In units of the whole distance per second; positive moves towards toValue.
    double initialVelocity() const { return initialVelocity_; }
    void setInitialVelocity(double velocity) { initialVelocity_ = velocity; }

    // How long the spring takes to come to rest: the time after which it stays within
    // 0.1 % of the distance from its target (capped at 60 s). The animation itself runs
    // for `duration`, which callers usually set to this. A spring without positive
    // mass and stiffness or with negative damping answers 0.
    double settlingDuration() const;
    // Fraction of the way to the target at `time` seconds (1 is the target).
    double valueAt(double time) const;

protected:
    void copyInto(CAAnimation& target) const override;

private:
    double mass_ = 1;
    double stiffness_ = 100;
    double damping_ = 10;
    double initialVelocity_ = 0;
};

// Animations that run together over the group's duration.
class CAAnimationGroup : public CAAnimation {
public:
    static std::shared_ptr<CAAnimationGroup> animation() { return std::make_shared<CAAnimationGroup>(); }
    std::shared_ptr<CAAnimation> copy() const override;

    const std::vector<std::shared_ptr<CAAnimation>>& animations() const { return animations_; }
    void setAnimations(std::vector<std::shared_ptr<CAAnimation>> animations) {
        animations_ = std::move(animations);
    }

protected:
    void copyInto(CAAnimation& target) const override;

private:
    std::vector<std::shared_ptr<CAAnimation>> animations_;
};
