#pragma once

#include "navigation/options/CVXEnterExitAnimation.h"
#include "navigation/options/CVXOptions.h"
#include "navigation/options/ElementTransitionOptions.h"
#include "navigation/options/SharedElementTransitionOptions.h"

// The animation of a push, a pop or a stack-root change.
class CVXScreenTransition : public CVXOptionsOf<CVXScreenTransition> {
public:
    OptionsPart<ElementTransitionOptions> topBar;
    OptionsPart<CVXEnterExitAnimation> content;
    OptionsPart<ElementTransitionOptions> bottomTabs;
    std::shared_ptr<Bool> enable;  // key "enabled"
    std::shared_ptr<Bool> waitForRender;
    std::shared_ptr<TimeInterval> duration;
    // Null when missing; an empty list still counts as a custom animation.
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions;
    OptionsList<ElementTransitionOptions> elementTransitions;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXScreenTransition;
        return std::tuple{sub("topBar", &O::topBar),
                          sub("content", &O::content),
                          sub("bottomTabs", &O::bottomTabs),
                          value("enabled", &O::enable),
                          value("waitForRender", &O::waitForRender),
                          value("duration", &O::duration),
                          list("sharedElementTransitions", &O::sharedElementTransitions),
                          list("elementTransitions", &O::elementTransitions)};
    }

    bool hasCustomAnimation() const;
    // Waits unless "waitForRender" is false and there is no custom animation.
    bool shouldWaitForRender() const;
    // The longest duration in seconds of the parts and every listed transition.
    double maxDuration() const;
};
