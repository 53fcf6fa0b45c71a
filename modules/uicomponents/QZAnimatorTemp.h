#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "modules/uicomponents/QZAnimationTemp.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

class CADisplayLink;

// Drives animations from the display link for a fixed duration, then calls its
// completion with YES. Made, started once, and ended by itself: no pause, reverse or
// early stop. The running display link holds the animator, so whoever starts it need
// not keep it. Main thread only.
class QZAnimatorTemp : public NSObject {
public:
    using Completion = std::function<void(bool finished)>;

    static std::shared_ptr<QZAnimatorTemp> animatorWithDuration(
        double duration, std::vector<std::shared_ptr<QZAnimationTemp>> animations,
        Completion completionHandler);

    void start();

    double duration() const { return duration_; }
    const std::vector<std::shared_ptr<QZAnimationTemp>>& animations() const { return animations_; }
    // Seconds of display time since the first frame.
    double elapsedTime() const { return elapsedTime_; }
    // The frame before the current one; 0 before the first frame.
    double previousFrameTimestamp() const { return previousFrameTimestamp_; }
    // Null before start and after completion.
    const std::shared_ptr<CADisplayLink>& displayLink() const { return displayLink_; }

private:
    friend struct CreateAccess;
    QZAnimatorTemp(double duration, std::vector<std::shared_ptr<QZAnimationTemp>> animations,
                   Completion completionHandler);

    void displayLinkDidTick(CADisplayLink& link);

    double duration_;
    std::vector<std::shared_ptr<QZAnimationTemp>> animations_;
    Completion completionHandler_;
    std::shared_ptr<CADisplayLink> displayLink_;
    double previousFrameTimestamp_ = 0;
    bool hasPreviousFrame_ = false;
    double elapsedTime_ = 0;
};
