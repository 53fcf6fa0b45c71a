#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/animations/DisplayLinkAnimation.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

class CADisplayLink;

// One run of a transition's animators on the display link, from start() until the
// longest of them has ended or stop(). Used once: it cannot be paused or restarted.
// The display link holds the run until it ends, so its creator need not keep it. Main
// thread only.
class DisplayLinkAnimator : public NSObject {
public:
    using Animators = std::vector<std::shared_ptr<DisplayLinkAnimatorDelegate>>;

    // The run lasts as long as its longest animator (`duration` is not used: the
    // animators know their own lengths).
    static std::shared_ptr<DisplayLinkAnimator> create(Animators animators, double duration);

    // Takes time zero and schedules the display link (frame 0 on the next main-queue turn).
    void start();

    // Runs once, on the first frame, before any animator is updated.
    void setOnStart(std::function<void()> onStart) { onStart_ = std::move(onStart); }
    // Runs once, after the last update and after every remaining animator has ended.
    void setCompletion(std::function<void()> completion) { completion_ = std::move(completion); }

    const Animators& animators() const { return animators_; }
    // The animators still running; none once the run has ended.
    const std::optional<Animators>& activeAnimators() const { return active_; }
    double duration() const { return duration_; }

    // The latest end among the animators; 0 without any.
    static double maxDuration(const Animators& animators);

    // One frame at `now` seconds on the platform clock (what the display link calls).
    void displayLinkDidTick(double now);
    // Ends the run now, as if its last frame had come: every remaining animator ends and
    // no frame follows. The completion does not run: whoever stops the run has already
    // moved on. Nothing happens when the run has ended.
    void stop();
    bool isRunning() const { return displayLink_ != nullptr; }

private:
    friend struct CreateAccess;
    explicit DisplayLinkAnimator(Animators animators);

    void updateAnimators(double elapsed);
    void deactivateAnimator(const std::shared_ptr<DisplayLinkAnimatorDelegate>& animator);
    void end();
    void releaseDisplayLink();

    Animators animators_;
    std::optional<Animators> active_;
    std::shared_ptr<CADisplayLink> displayLink_;
    double startDate_ = 0;
    double duration_ = 0;
    std::function<void()> onStart_;
    std::function<void()> completion_;
};
