#pragma once

#include "navigation/animations/FloatTransition.h"

// The number transitions of the element options, with the value each starts from when
// the options give no from or to value. Geometry answers a transform, with v the eased
// value of the frame.

// "alpha": the view's alpha becomes v. Missing values: the view's alpha.
class ElementAlphaTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;

protected:
    double readInitialValue() const override;
};

// "x": from and to are positions; the view moves by (v − to, 0), so that it ends at
// its own frame. Missing values: the view's frame origin x.
class ElementHorizontalTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;

protected:
    double readInitialValue() const override;
};

// "y": as "x", vertically.
class ElementVerticalTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;

protected:
    double readInitialValue() const override;
};

// "translationX": a translation by (v, 0, 0). Missing values: 0.
class HorizontalTranslationTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;
};

// "translationY": a translation by (0, v, 0). Missing values: 0.
class VerticalTranslationTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;
};

// "scaleX": a scale by (v, 1, 1). Missing values: 1.
class HorizontalScaleTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;

protected:
    double readInitialValue() const override { return 1; }
};

// "scaleY": a scale by (1, v, 1). Missing values: 1.
class VerticalScaleTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;

protected:
    double readInitialValue() const override { return 1; }
};

// "rotationY": a rotation by v degrees about the y axis. Missing values: 0.
class VerticalRotationTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;
};

// A rotation by v degrees about the z axis. No option makes it.
class RotationTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;
};

// The view's corner radius becomes v (a travelling shared element passes it on to the
// element it carries).
class CornerRadiusTransition : public FloatTransition {
public:
    using FloatTransition::FloatTransition;
    CATransform3D animateWithProgress(double progress) override;
};
