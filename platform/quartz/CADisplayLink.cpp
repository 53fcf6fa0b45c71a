#include "platform/quartz/CADisplayLink.h"

#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CABase.h"

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithTarget(Target target) {
    auto link = std::make_shared<CADisplayLink>();
    link->target_ = std::move(target);
    return link;
}

void CADisplayLink::addToRunLoop(NSRunLoop&, const char*) {
    NSAssertMainThread();
    if (!valid_ || added_)
        return;
    added_ = true;
    start_ = CACurrentMediaTime();
    lastFrame_ = -1;
    if (!paused_)
        schedule(0);
}

void CADisplayLink::removeFromRunLoop(NSRunLoop&, const char*) {
    NSAssertMainThread();
    added_ = false;
    cancelScheduled();
}

void CADisplayLink::invalidate() {
    NSAssertMainThread();
    valid_ = false;
    added_ = false;
    cancelScheduled();
    // A target running now (it may be what called invalidate) runs from a copy, so it
    // can be dropped here.
    target_ = nullptr;
}

int CADisplayLink::framesPerTick() const {
    if (preferredFramesPerSecond_ <= 0 || preferredFramesPerSecond_ >= 60)
        return 1;
    return std::max(1, static_cast<int>(std::lround(60.0 / preferredFramesPerSecond_)));
}

void CADisplayLink::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    cancelScheduled();
    if (paused || !added_ || !valid_)
        return;
    // The next frame strictly after now that lies on this link's grid.
    int step = framesPerTick();
    double elapsed = (CACurrentMediaTime() - start_) / kFrameInterval;
    int64_t frame = static_cast<int64_t>(std::floor(elapsed + 1e-9)) + 1;
    frame = std::max(frame, lastFrame_ + step);
    schedule(frame);
}

void CADisplayLink::setPreferredFramesPerSecond(int fps) {
    preferredFramesPerSecond_ = std::max(0, fps);
    if (!added_ || paused_ || !valid_ || lastFrame_ < 0)
        return;
    cancelScheduled();
    schedule(lastFrame_ + framesPerTick());
}

void CADisplayLink::schedule(int64_t frame) {
    uint64_t generation = ++generation_;
    auto self = std::static_pointer_cast<CADisplayLink>(shared_from_this());
    auto main = dispatch_get_main_queue();
    if (frame == 0) {
        dispatch_async(main, [self, generation] { self->tick(generation, 0); });
        return;
    }
    double due = start_ + frame * kFrameInterval;
    // Dispatch times count whole nanoseconds; 0 would mean "now".
    auto when = static_cast<dispatch_time_t>(std::max<long long>(1, std::llround(due * NSEC_PER_SEC)));
    dispatch_after(when, main, [self, generation, frame] { self->tick(generation, frame); });
}

void CADisplayLink::tick(uint64_t generation, int64_t frame) {
    if (generation != generation_ || !valid_ || !added_ || paused_)
        return;
    int step = framesPerTick();
    lastFrame_ = frame;
    timestamp_ = start_ + frame * kFrameInterval;
    targetTimestamp_ = timestamp_ + step * kFrameInterval;
    // Schedule the next frame before the target runs, so that it can pause or
    // invalidate the link. On the real clock, frames already past are dropped.
    int64_t next = frame + step;
    double now = CACurrentMediaTime();
    while (start_ + next * kFrameInterval < now - 1e-9) next += step;
    schedule(next);
    auto keep = std::static_pointer_cast<CADisplayLink>(shared_from_this());
    if (Target target = target_)
        target(*this);
}
