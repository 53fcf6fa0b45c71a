#pragma once

#include <memory>

#include "navigation/animations/ElementBaseTransition.h"
#include "navigation/options/TransitionDetailsOptions.h"

// A transition of one number from `from` to `to`, eased by its curve. Made from the
// options' details, a missing from or to value is the property's value when the
// transition is made (initialValue, which each kind reads from its view).
class FloatTransition : public ElementBaseTransition {
public:
    FloatTransition(std::shared_ptr<UIView> view, double from, double to, double startDelay, double duration,
                    InterpolatorRef interpolator)
        : ElementBaseTransition(std::move(view), startDelay, duration, std::move(interpolator)),
          from_(from),
          to_(to) {}

    // A transition of kind T from a property's details: delay (default 0) and duration
    // (default 300 ms) in seconds, its curve, and from and to, read now.
    template <class T>
    static std::shared_ptr<T> withDetails(std::shared_ptr<UIView> view,
                                          const TransitionDetailsOptions& details) {
        auto transition =
            std::make_shared<T>(std::move(view), 0, 0, details.startDelay->withDefault(0.0),
                                details.duration->withDefault(defaultDuration), details.interpolator);
        transition->readValues(details);
        return transition;
    }

    double from() const { return from_; }
    double to() const { return to_; }
    void setFrom(double from) { from_ = from; }
    void setTo(double to) { to_ = to; }
    double initialValue() const { return initialValue_; }

protected:
    // The property's value now; the base reads nothing and answers 0.
    virtual double readInitialValue() const { return 0; }
    // The option's number when it holds one, else the initial value.
    virtual double calculateFrom(const Double& option) const;
    virtual double calculateTo(const Double& option) const;
    // The eased value at `progress`.
    double valueAt(double progress) const;

private:
    void readValues(const TransitionDetailsOptions& details);

    double from_;
    double to_;
    double initialValue_ = 0;
};
