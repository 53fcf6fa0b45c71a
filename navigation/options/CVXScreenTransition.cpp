/*
 * Answers whether a transition animates anything custom, whether it must wait for a render, and
 * how long its longest animation lasts.
 */
#include "navigation/options/CVXScreenTransition.h"

#include "navigation/options/AnimationListDurations.h"
#include "navigation/options/CVXUtils.h"

bool CVXScreenTransition::hasCustomAnimation() const {
    return topBar->hasAnimation() || content->hasAnimation() || bottomTabs->hasAnimation() ||
           sharedElementTransitions || elementTransitions;
}

bool CVXScreenTransition::shouldWaitForRender() const {
    return waitForRender->withDefault(CVXUtils::getDefaultWaitForRender()) || hasCustomAnimation();
}

double CVXScreenTransition::maxDuration() const {
    // The 0.0 keeps the result from going below zero. Parts lasting 0.2, 0.5 and 0.3 with a
    // shared-element list of 0.8 give 0.8.
    double longest =
        std::max({0.0, topBar->maxDuration(), content->maxDuration(), bottomTabs->maxDuration()});
    longest = std::max(longest, animation_durations::longest(sharedElementTransitions));
    return std::max(longest, animation_durations::longest(elementTransitions));
}
