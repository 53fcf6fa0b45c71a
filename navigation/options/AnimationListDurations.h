#pragma once

#include <algorithm>

#include "navigation/options/Parsers.h"

namespace animation_durations {

// The longest maxDuration() of a list of transitions; 0 for no list. A shared-element
// transition counts by its property durations: its own "duration" is not among them.
template <class T>
double longest(const OptionsList<T>& transitions) {
    double result = 0;
    if (transitions)
        for (const auto& transition : *transitions) result = std::max(result, transition->maxDuration());
    return result;
}

}  // namespace animation_durations
