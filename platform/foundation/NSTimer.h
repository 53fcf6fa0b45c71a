#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/NSObject.h"

// A timer on the main run loop and the platform clock. A scheduled timer stays alive
// until it fires (one-shot) or is invalidated (repeating).
class NSTimer : public NSObject {
public:
    using Block = std::function<void(NSTimer& timer)>;

    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    // Runs the block now; a one-shot timer is then invalidated.
    void fire();
    double timeInterval() const { return interval_; }
    // When the timer next fires, on the platform clock.
    double fireDate() const { return fireDate_; }

private:
    void schedule(double due);
    double interval_ = 0;
    bool repeats_ = false;
    bool valid_ = true;
    double fireDate_ = 0;
    uint64_t scheduledId_ = 0;
    Block block_;
};
