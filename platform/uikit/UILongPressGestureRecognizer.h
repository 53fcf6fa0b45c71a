#pragma once

#include <cstdint>

#include "platform/uikit/UIGestureRecognizer.h"

// Begins once the finger has stayed down for minimumPressDuration seconds on the platform
// clock without moving more than allowableMovement; changes as it moves; ends when it lifts.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    CGFloat allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(CGFloat points) { allowableMovement_ = points; }

    void touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void touchesMoved(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void touchesEnded(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    CGFloat allowableMovement_ = 10;
    CGPoint start_;
    bool pressing_ = false;
    uint64_t generation_ = 0;
};
