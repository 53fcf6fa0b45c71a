#pragma once

#include <memory>

#include "navigation/animations/ElementBaseTransition.h"
#include "platform/quartz/CGGeometry.h"

class UIColor;

// The transitions that carry a shared element's geometry and looks; each eases its
// values by its curve (the colour by the colour blend's own) and, unless it says
// otherwise, sets a property of its view and answers the identity.

// The view's bounds.
class BoundsTransition : public ElementBaseTransition {
public:
    BoundsTransition(std::shared_ptr<UIView> view, CGRect fromBounds, CGRect toBounds, double startDelay,
                     double duration, InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    CGRect fromBounds, toBounds;
};

// The view's centre.
class CenterTransition : public ElementBaseTransition {
public:
    CenterTransition(std::shared_ptr<UIView> view, CGPoint fromCenter, CGPoint toCenter, double startDelay,
                     double duration, InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    CGPoint fromCenter, toCenter;
};

// The view's background colour, at the raw progress: whatever curve the options name,
// the colour follows the colour blend's own easing. Nil colours count as clear.
class ColorTransition : public ElementBaseTransition {
public:
    ColorTransition(std::shared_ptr<UIView> view, std::shared_ptr<UIColor> from, std::shared_ptr<UIColor> to,
                    double startDelay, double duration, InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    const std::shared_ptr<UIColor>& from() const { return from_; }
    const std::shared_ptr<UIColor>& to() const { return to_; }

private:
    std::shared_ptr<UIColor> from_, to_;
};

// The view's frame.
class RectTransition : public ElementBaseTransition {
public:
    RectTransition(std::shared_ptr<UIView> view, CGRect from, CGRect to, double startDelay, double duration,
                   InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    CGRect from() const { return from_; }
    CGRect to() const { return to_; }

protected:
    CGRect rectAt(double progress) const;

private:
    CGRect from_, to_;
};

// The view's clip: a new shape layer, the rounded rectangle of the blended path and
// radius, becomes its layer's mask.
class PathTransition : public RectTransition {
public:
    PathTransition(std::shared_ptr<UIView> view, CGRect fromPath, CGRect toPath, double fromCornerRadius,
                   double toCornerRadius, double startDelay, double duration, InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    double fromCornerRadius, toCornerRadius;
};

// Answers a translation from the from point to the blended point. Nothing makes one.
class AnchorTransition : public ElementBaseTransition {
public:
    AnchorTransition(std::shared_ptr<UIView> view, CGPoint from, CGPoint to, double startDelay,
                     double duration, InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    CGPoint from, to, initialPoint;
};

// Answers the entry-by-entry blend of two layer transforms (its rectangles stay zero).
class TransformRectTransition : public RectTransition {
public:
    TransformRectTransition(std::shared_ptr<UIView> view, const CATransform3D& fromTransform,
                            const CATransform3D& toTransform, double startDelay, double duration,
                            InterpolatorRef interpolator);
    CATransform3D animateWithProgress(double progress) override;
    CATransform3D fromTransform, toTransform;
};
