#include "platform/foundation/NSTimer.h"

#include "platform/foundation/DispatchInternal.h"

using dispatch_detail::Scheduler;

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
    auto timer = std::make_shared<NSTimer>();
    // A repeating timer of no interval would spin the run loop; the phone clamps it too.
    timer->interval_ = interval > 0 ? interval : (repeats ? 0.0001 : 0);
    timer->repeats_ = repeats;
    timer->block_ = std::move(block);
    timer->schedule(Scheduler::shared().now() + timer->interval_);
    return timer;
}

void NSTimer::schedule(double due) {
    fireDate_ = due;
    // The scheduled block holds the timer, as the run loop retains a scheduled timer.
    auto self = std::static_pointer_cast<NSTimer>(shared_from_this());
    scheduledId_ = Scheduler::shared().schedule(due, dispatch_get_main_queue(), [self] {
        self->scheduledId_ = 0;
        if (!self->valid_) return;
        if (self->repeats_) self->schedule(self->fireDate_ + self->interval_);
        self->fire();
    });
}

void NSTimer::fire() {
    if (!valid_) return;
    auto keep = std::static_pointer_cast<NSTimer>(shared_from_this());
    // The block may invalidate the timer, which drops block_: run a copy.
    if (Block block = block_) block(*this);
    if (!repeats_) invalidate();
}

void NSTimer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    if (scheduledId_) {
        Scheduler::shared().cancel(scheduledId_);
        scheduledId_ = 0;
    }
    block_ = nullptr;
}
