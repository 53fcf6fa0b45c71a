#pragma once

#include "navigation/options/CVXEnterExitAnimation.h"
#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXScreenTransition.h"
#include "navigation/options/TransitionOptions.h"

// Root key "animations": per command, whether it animates, whether it waits for the new
// screen to render, and its custom transitions.
class CVXAnimationsOptions : public CVXOptionsOf<CVXAnimationsOptions> {
public:
    OptionsPart<CVXScreenTransition> push;
    OptionsPart<CVXScreenTransition> pop;
    OptionsPart<CVXEnterExitAnimation> showModal;
    OptionsPart<CVXEnterExitAnimation> dismissModal;
    OptionsPart<CVXScreenTransition> setStackRoot;
    OptionsPart<TransitionOptions> setRoot;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXAnimationsOptions;
        return std::tuple{sub("push", &O::push),
                          sub("pop", &O::pop),
                          sub("showModal", &O::showModal),
                          sub("dismissModal", &O::dismissModal),
                          sub("setStackRoot", &O::setStackRoot),
                          sub("setRoot", &O::setRoot)};
    }
};
