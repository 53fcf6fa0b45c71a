/*
 * Settles a number's two ends once, then eases between them on every frame.
 */
#include "navigation/animations/FloatTransition.h"

#include "navigation/animations/CVXInterpolator.h"

double FloatTransition::calculateFrom(const Double& option) const {
    return option.withDefault(std::optional<double>()).value_or(initialValue_);
}

double FloatTransition::calculateTo(const Double& option) const {
    return option.withDefault(std::optional<double>()).value_or(initialValue_);
}

double FloatTransition::valueAt(double progress) const {
    return CVXInterpolator::fromFloat(from_, to_, progress, interpolator());
}

void FloatTransition::readValues(const TransitionDetailsOptions& details) {
    // Must come first, since both ends fall back on it: a view at alpha 0.4 with only a to of 1
    // runs from 0.4 to 1.
    initialValue_ = readInitialValue();
    from_ = calculateFrom(*details.from);
    to_ = calculateTo(*details.to);
}
