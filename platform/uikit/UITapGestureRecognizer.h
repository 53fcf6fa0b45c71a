/*
 * Declares a discrete tap recognizer that keeps its tap count and starting point between touch
 * callbacks.
 */
#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// Recognises when the finger lifts for the last required tap without having moved more
// than 10 points.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    int numberOfTapsRequired() const { return numberOfTapsRequired_; }
    // Values below 1 become 1, so at least one lift is needed.
    void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return 1; }

    bool isDiscrete() const override { return true; }
    void touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void touchesMoved(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void touchesEnded(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void reset() override;

private:
    int numberOfTapsRequired_ = 1;
    // Lifts counted so far in the current attempt; reset() zeroes it.
    int taps_ = 0;
    // In the coordinates locationInView gives for a null view.
    CGPoint start_;
};
