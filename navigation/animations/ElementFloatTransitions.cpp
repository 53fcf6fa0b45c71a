/*
 * Applies the eased number of each frame to one property. Alpha and corner radius are written
 * straight to the view and answer the identity, while position, translation, scale and rotation
 * leave the view untouched and answer a matrix.
 */
#include "navigation/animations/ElementFloatTransitions.h"

#include <numbers>

#include "navigation/animations/AnimatedReactView.h"
#include "platform/uikit/UIView.h"

namespace {

// The rotation matrix takes radians: 90 degrees gives 90 / 180 * pi, about 1.571.
double elementTransitionRadians(double degrees) {
    return degrees / 180 * std::numbers::pi;
}

}  // namespace

CATransform3D ElementAlphaTransition::animateWithProgress(double progress) {
    if (view())
        view()->setAlpha(valueAt(progress));
    return CATransform3DIdentity;
}

double ElementAlphaTransition::readInitialValue() const {
    return view() ? view()->alpha() : 0;
}

CATransform3D ElementHorizontalTransition::animateWithProgress(double progress) {
    // An offset from the resting place, not a position: from 20 to 100, the value 20 shifts the
    // view by -80 and the value 100 by 0.
    return CATransform3DMakeTranslation(valueAt(progress) - to(), 0, 0);
}

double ElementHorizontalTransition::readInitialValue() const {
    return view() ? view()->frame().origin.x : 0;
}

CATransform3D ElementVerticalTransition::animateWithProgress(double progress) {
    return CATransform3DMakeTranslation(0, valueAt(progress) - to(), 0);
}

double ElementVerticalTransition::readInitialValue() const {
    return view() ? view()->frame().origin.y : 0;
}

CATransform3D HorizontalTranslationTransition::animateWithProgress(double progress) {
    return CATransform3DMakeTranslation(valueAt(progress), 0, 0);
}

CATransform3D VerticalTranslationTransition::animateWithProgress(double progress) {
    return CATransform3DMakeTranslation(0, valueAt(progress), 0);
}

CATransform3D HorizontalScaleTransition::animateWithProgress(double progress) {
    // The other axes keep the factor 1, as 0 would flatten them.
    return CATransform3DMakeScale(valueAt(progress), 1, 1);
}

CATransform3D VerticalScaleTransition::animateWithProgress(double progress) {
    return CATransform3DMakeScale(1, valueAt(progress), 1);
}

CATransform3D VerticalRotationTransition::animateWithProgress(double progress) {
    return CATransform3DMakeRotation(elementTransitionRadians(valueAt(progress)), 0, 1, 0);
}

CATransform3D RotationTransition::animateWithProgress(double progress) {
    return CATransform3DMakeRotation(elementTransitionRadians(valueAt(progress)), 0, 0, 1);
}

CATransform3D CornerRadiusTransition::animateWithProgress(double progress) {
    double radius = valueAt(progress);
    // The cast gives null for a nil view as well as for another kind of view, so the second branch
    // must still test for nil.
    if (auto animated = std::dynamic_pointer_cast<AnimatedReactView>(view()))
        animated->setCornerRadius(radius);
    else if (view())
        view()->setCornerRadius(radius);
    return CATransform3DIdentity;
}
