#pragma once

#include "navigation/options/Interpolators/Interpolator.h"
#include "platform/quartz/CATransform3D.h"

// One transition of a view: asked on every frame inside its window (start delay, then
// duration, in seconds) for its state at a progress from 0 to 1. A transition of a
// property sets it on its view and answers the identity; a transition of geometry
// answers a transform that the animator concatenates into the view's layer transform.
class DisplayLinkAnimation {
public:
    virtual ~DisplayLinkAnimation() = default;
    virtual CATransform3D animateWithProgress(double progress) = 0;
    // Once, after the last frame.
    virtual void end() = 0;
    virtual double duration() const = 0;
    virtual double startDelay() const = 0;
    virtual const InterpolatorRef& interpolator() const = 0;
};

// What a display-link run drives: updated with the seconds since the run started.
class DisplayLinkAnimatorDelegate {
public:
    virtual ~DisplayLinkAnimatorDelegate() = default;
    virtual void updateAnimations(double elapsed) = 0;
    virtual double maxDuration() const = 0;
    virtual void end() {}
};
