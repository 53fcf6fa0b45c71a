#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

class UIView;

enum class UITouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

// One finger of a synthetic touch: where it is (in the coordinates of its window, or of
// the root of the view tree it touches) and which view it landed on.
class UITouch : public NSObject {
public:
    UITouch(std::shared_ptr<UIView> view, CGPoint locationInWindow, UITouchPhase phase, double timestamp,
            int tapCount = 1)
        : view_(view),
          location_(locationInWindow),
          phase_(phase),
          timestamp_(timestamp),
          tapCount_(tapCount) {}

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    UITouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }
    // The location in a view's coordinates; nil: the window's (the tree root's).
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;

    void setLocationInWindow(CGPoint location) { location_ = location; }
    void setPhase(UITouchPhase phase) { phase_ = phase; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

private:
    std::weak_ptr<UIView> view_;
    CGPoint location_;
    UITouchPhase phase_;
    double timestamp_;
    int tapCount_;
};

using UITouchPtr = std::shared_ptr<UITouch>;
