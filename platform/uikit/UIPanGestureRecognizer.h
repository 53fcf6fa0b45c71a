#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// Begins once the finger has moved 10 points from where it went down; changes with every
// move after that; ends when it lifts. Translation and velocity are measured in the
// window and converted into the view asked about.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    // The movement since the touch went down (or since the last setTranslation).
    CGPoint translationInView(const std::shared_ptr<UIView>& view) const;
    void setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view);
    // Points per second of the last move.
    CGPoint velocityInView(const std::shared_ptr<UIView>& view) const;

    void touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void touchesMoved(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void touchesEnded(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;
    void reset() override;

protected:
    CGPoint start_;     // in the window, moved by setTranslation
    CGPoint current_;   // in the window
    CGPoint velocity_;  // window points per second
    double lastTime_ = 0;
};
