#include "navigation/animations/DisplayLinkAnimator.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CADisplayLink.h"

DisplayLinkAnimator::DisplayLinkAnimator(Animators animators)
    : animators_(std::move(animators)), active_(animators_), duration_(maxDuration(animators_)) {}

std::shared_ptr<DisplayLinkAnimator> DisplayLinkAnimator::create(Animators animators, double) {
    return createShared<DisplayLinkAnimator>(std::move(animators));
}

double DisplayLinkAnimator::maxDuration(const Animators& animators) {
    double longest = 0;
    for (const auto& animator : animators) longest = std::max(longest, animator->maxDuration());
    return longest;
}

void DisplayLinkAnimator::start() {
    NSAssertMainThread();
    if (displayLink_)
        return;
    startDate_ = PlatformClock::now();
    auto self = this->self<DisplayLinkAnimator>();
    displayLink_ = CADisplayLink::displayLinkWithTarget(
        [self](CADisplayLink&) { self->displayLinkDidTick(PlatformClock::now()); });
    displayLink_->addToRunLoop(NSRunLoop::mainRunLoop());
}

void DisplayLinkAnimator::displayLinkDidTick(double now) {
    if (auto onStart = std::exchange(onStart_, nullptr))
        onStart();
    double elapsed = now - startDate_;
    // Frame 0 falls at time zero itself, so a run of length 0 ends on it.
    if (elapsed < duration_) {
        updateAnimators(elapsed);
        return;
    }
    // The last frame updates at the run's length, not past it.
    updateAnimators(duration_);
    end();
    // The link holds this run through its target: keep it alive to the end.
    auto keep = self<DisplayLinkAnimator>();
    releaseDisplayLink();
    if (auto completion = std::exchange(completion_, nullptr))
        completion();
}

void DisplayLinkAnimator::stop() {
    NSAssertMainThread();
    auto keep = self<DisplayLinkAnimator>();
    onStart_ = nullptr;
    completion_ = nullptr;
    end();
    releaseDisplayLink();
}

void DisplayLinkAnimator::releaseDisplayLink() {
    if (displayLink_)
        displayLink_->invalidate();
    displayLink_ = nullptr;
}

void DisplayLinkAnimator::updateAnimators(double elapsed) {
    if (!active_ || active_->empty())
        return;
    // Every animator active when the frame began is visited once, in order; one that has
    // run its course leaves the list without keeping the next from its update.
    Animators visiting = *active_;
    for (const auto& animator : visiting) {
        if (elapsed < animator->maxDuration())
            animator->updateAnimations(elapsed);
        else
            deactivateAnimator(animator);
    }
}

void DisplayLinkAnimator::deactivateAnimator(const std::shared_ptr<DisplayLinkAnimatorDelegate>& animator) {
    animator->end();
    if (active_)
        std::erase(*active_, animator);
}

void DisplayLinkAnimator::end() {
    if (active_) {
        for (const auto& animator : *active_) animator->end();
    }
    active_.reset();
}
