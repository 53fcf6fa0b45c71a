/*
 * Works out a transition's answers by asking its nine animated properties, none of which may be
 * null.
 */
#include "navigation/options/TransitionOptions.h"

#include <algorithm>

#include "navigation/options/CVXUtils.h"

bool TransitionOptions::hasAnimation() const {
    return x->hasAnimation() || y->hasAnimation() || alpha->hasAnimation() || scaleX->hasAnimation() ||
           scaleY->hasAnimation() || translationX->hasAnimation() || translationY->hasAnimation() ||
           rotationX->hasAnimation() || rotationY->hasAnimation();
}

bool TransitionOptions::shouldWaitForRender() const {
    return waitForRender->withDefault(CVXUtils::getDefaultWaitForRender()) || hasAnimation();
}

double TransitionOptions::maxDuration() const {
    double longest = 0;
    // Pointers are listed so that no part is copied; with alpha at 0.3 s, x at 0.5 s and the rest
    // absent, the answer is 0.5.
    for (const auto* details :
         {&alpha, &x, &y, &scaleX, &scaleY, &translationX, &translationY, &rotationX, &rotationY})
        longest = std::max(longest, (*details)->duration->withDefault(0.0));
    return longest;
}
