#pragma once

#include "navigation/options/CVXOptions.h"
#include "navigation/options/ElementTransitionOptions.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "navigation/options/TransitionOptions.h"

// The content's enter and exit of a modal presentation or a screen transition, with
// its element and shared-element transitions.
class CVXEnterExitAnimation : public CVXOptionsOf<CVXEnterExitAnimation> {
public:
    // Each taken whole by a merge when the other's has a value: an enter that only sets
    // "enabled" replaces a whole inherited enter animation.
    OptionsPart<TransitionOptions> enter;
    OptionsPart<TransitionOptions> exit;
    // Null when missing; an empty list still counts as a custom animation.
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions;
    OptionsList<ElementTransitionOptions> elementTransitions;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXEnterExitAnimation;
        return std::tuple{whole("enter", &O::enter), whole("exit", &O::exit),
                          list("sharedElementTransitions", &O::sharedElementTransitions),
                          list("elementTransitions", &O::elementTransitions)};
    }

    bool hasAnimation() const;
    // The longest duration in seconds of enter, exit and every listed transition.
    double maxDuration() const;
};
