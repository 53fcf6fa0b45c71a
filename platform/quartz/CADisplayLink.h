#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/NSObject.h"

class NSRunLoop;

// A timer in step with the display: 60 frames a second on the platform clock, on the
// main run loop. Main thread only.
//
// Frames fall at start + n/60 s, `start` being the moment the link is added to the run
// loop; the first frame (n = 0) is delivered on the next turn of the main run loop. In
// the target, `timestamp` is the frame's time and `targetTimestamp` the next frame's.
// While added and valid the run loop keeps the link (and so its target) alive, until
// invalidate().
class CADisplayLink : public NSObject {
public:
    using Target = std::function<void(CADisplayLink& link)>;

    static std::shared_ptr<CADisplayLink> displayLinkWithTarget(Target target);

    // Only the main run loop drives display links; the mode is accepted for form.
    void addToRunLoop(NSRunLoop& runLoop, const char* mode = "kCFRunLoopDefaultMode");
    void removeFromRunLoop(NSRunLoop& runLoop, const char* mode = "kCFRunLoopDefaultMode");
    // Removes the link from the run loop for good and lets go of the target. Safe
    // from inside the target.
    void invalidate();
    bool isValid() const { return valid_; }

    // 0 before the first frame.
    double timestamp() const { return timestamp_; }
    double targetTimestamp() const { return targetTimestamp_; }
    // The display's frame interval: 1/60 s.
    double duration() const { return kFrameInterval; }

    // A paused link skips frames; on resuming it picks up at the next frame time.
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    // 0 (the default) is the display's rate. Other rates are served by delivering
    // every k-th frame, k = round(60 / rate), at least 1.
    int preferredFramesPerSecond() const { return preferredFramesPerSecond_; }
    void setPreferredFramesPerSecond(int fps);

    static constexpr double kFrameInterval = 1.0 / 60.0;

private:
    int framesPerTick() const;
    // Schedules the tick for frame `frame` (counted from start_).
    void schedule(int64_t frame);
    void tick(uint64_t generation, int64_t frame);
    void cancelScheduled() { ++generation_; }

    Target target_;
    bool valid_ = true;
    bool added_ = false;
    bool paused_ = false;
    int preferredFramesPerSecond_ = 0;
    double start_ = 0;
    int64_t lastFrame_ = -1;
    double timestamp_ = 0;
    double targetTimestamp_ = 0;
    uint64_t generation_ = 0;
};
