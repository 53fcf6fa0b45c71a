#pragma once

#include "navigation/options/CVXOptions.h"
#include "navigation/options/TransitionDetailsOptions.h"

// The animated properties of a view's transition, with the command's flags.
class TransitionOptions : public CVXOptionsOf<TransitionOptions> {
public:
    OptionsPart<TransitionDetailsOptions> alpha;
    OptionsPart<TransitionDetailsOptions> x;
    OptionsPart<TransitionDetailsOptions> y;
    OptionsPart<TransitionDetailsOptions> scaleX;
    OptionsPart<TransitionDetailsOptions> scaleY;
    OptionsPart<TransitionDetailsOptions> translationX;
    OptionsPart<TransitionDetailsOptions> translationY;
    OptionsPart<TransitionDetailsOptions> rotationX;
    OptionsPart<TransitionDetailsOptions> rotationY;
    std::shared_ptr<Bool> waitForRender;
    std::shared_ptr<Bool> enable;  // key "enabled"

    static constexpr auto fields() {
        using namespace options_fields;
        using O = TransitionOptions;
        return std::tuple{sub("alpha", &O::alpha),
                          sub("x", &O::x),
                          sub("y", &O::y),
                          sub("scaleX", &O::scaleX),
                          sub("scaleY", &O::scaleY),
                          sub("translationX", &O::translationX),
                          sub("translationY", &O::translationY),
                          sub("rotationX", &O::rotationX),
                          sub("rotationY", &O::rotationY),
                          value("waitForRender", &O::waitForRender),
                          value("enabled", &O::enable)};
    }

    // Any property with a from or a to value.
    bool hasAnimation() const;
    // Something animates, or one of the flags is given.
    bool hasValue() const { return hasAnimation() || waitForRender->hasValue() || enable->hasValue(); }
    // Waits unless "waitForRender" is false and nothing animates.
    bool shouldWaitForRender() const;
    // The longest property duration in seconds (delays do not count), never below 0.
    double maxDuration() const;
};
