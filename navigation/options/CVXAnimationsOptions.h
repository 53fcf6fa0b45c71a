#pragma once

#include "navigation/options/CVXEnterExitAnimation.h"
#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXScreenTransition.h"
#include "navigation/options/TransitionOptions.h"

// Root key "animations": per command, whether it animates, whether it waits for the new
// screen to render, and its custom transitions.
class CVXAnimationsOptions : public CVXOptionsOf<CVXAnimationsOptions> {
public:
    std::shared_ptr<CVXScreenTransition> push;
    std::shared_ptr<CVXScreenTransition> pop;
    std::shared_ptr<CVXEnterExitAnimation> showModal;
    std::shared_ptr<CVXEnterExitAnimation> dismissModal;
    std::shared_ptr<CVXScreenTransition> setStackRoot;
    std::shared_ptr<TransitionOptions> setRoot;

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
