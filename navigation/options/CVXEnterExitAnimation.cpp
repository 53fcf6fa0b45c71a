/*
 * Sums up the whole animation for its callers: whether there is one, and how long its longest part
 * runs. Both methods dereference enter and exit unchecked, so these must be set, as create() does.
 */
#include "navigation/options/CVXEnterExitAnimation.h"

#include "navigation/options/AnimationListDurations.h"

bool CVXEnterExitAnimation::hasAnimation() const {
    return enter->hasAnimation() || exit->hasAnimation() || elementTransitions || sharedElementTransitions;
}

double CVXEnterExitAnimation::maxDuration() const {
    // Zero is the floor; with enter 0.3 and exit 0.5, 0.5 goes on to be compared with the lists.
    double longest = std::max({0.0, enter->maxDuration(), exit->maxDuration()});
    longest = std::max(longest, animation_durations::longest(elementTransitions));
    return std::max(longest, animation_durations::longest(sharedElementTransitions));
}
