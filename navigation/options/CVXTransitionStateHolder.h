#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIView.h"

// The older, flat description of one custom transition: plain numbers with defaults,
// and a view-animation curve in place of an easing curve. No command builds it.
//
// Map: "springDamping", "springVelocity", "startDelay", "duration", "interactivePop",
// "fromId", "toId", "interpolation" (a curve name), and "alpha", "x" and "y" as maps
// with "from" and "to".
class CVXTransitionStateHolder : public NSObject {
public:
    explicit CVXTransitionStateHolder(const ScriptValue& dict) { mergeWith(dict); }

    // Reads every field again from `dict`; what it lacks returns to its default.
    void mergeWith(const ScriptValue& dict);

    CGPoint startPoint() const { return {startX, startY}; }
    CGPoint endPoint() const { return {endX, endY}; }

    double springDamping = 0.85;
    double springVelocity = 0.8;
    double startDelay = 0;
    double duration = 1;
    double startAlpha = 1;
    double endAlpha = 1;
    bool interactivePop = false;
    double startX = 0;
    double startY = 0;
    double endX = 0;
    double endY = 0;
    std::optional<std::string> fromId;
    std::optional<std::string> toId;
    // "accelerate" eases in, "decelerate" eases out; anything else is 0.
    UIViewAnimationOptions animationOptions = 0;
};
