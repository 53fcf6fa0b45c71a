#include "navigation/options/CVXScreenTransition.h"

#include "navigation/options/AnimationDefaults.h"
#include "navigation/options/AnimationListDurations.h"

bool CVXScreenTransition::hasCustomAnimation() const {
    return topBar->hasAnimation() || content->hasAnimation() || bottomTabs->hasAnimation() ||
           sharedElementTransitions || elementTransitions;
}

bool CVXScreenTransition::shouldWaitForRender() const {
    return waitForRender->withDefault(animation_defaults::waitForRender()) || hasCustomAnimation();
}

double CVXScreenTransition::maxDuration() const {
    double longest =
        std::max({0.0, topBar->maxDuration(), content->maxDuration(), bottomTabs->maxDuration()});
    longest = std::max(longest, animation_durations::longest(sharedElementTransitions));
    return std::max(longest, animation_durations::longest(elementTransitions));
}
