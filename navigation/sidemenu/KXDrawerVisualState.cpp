/*
 * Builds the callbacks that turn the percent of a drawer on show into a transform of its layer. A
 * callback looks up the side's view, stops if there is none, and computes the transform afresh, so
 * repeated calls do not add up. Slide is parallax with factor 1, a full width of travel. Parallax
 * and stretch share one widening past percent 1; the swinging door has its own because it moves
 * the anchor point.
 */
#include "navigation/sidemenu/KXDrawerVisualState.h"

#include <cmath>

#include "platform/quartz/CATransform3D.h"
#include "platform/uikit/UIScreen.h"

namespace {

std::shared_ptr<UIView> drawerViewOfSide(KXDrawerController& drawer, KXDrawerSide side) {
    auto vc = side == KXDrawerSideLeft    ? drawer.leftDrawerViewController()
              : side == KXDrawerSideRight ? drawer.rightDrawerViewController()
                                          : nullptr;
    return vc ? vc->view() : nullptr;
}

// The side's width: its maximum unless more of it shows.
double visualStateWidth(KXDrawerController& drawer, KXDrawerSide side) {
    // Any side but left is read as right; the callbacks have already returned for the centre.
    double maximum =
        side == KXDrawerSideLeft ? drawer.maximumLeftDrawerWidth() : drawer.maximumRightDrawerWidth();
    double visible =
        side == KXDrawerSideLeft ? drawer.visibleLeftDrawerWidth() : drawer.visibleRightDrawerWidth();
    return maximum > visible ? maximum : visible;
}

// Past the open width: wider by the percent, the outer edge kept in place.
CATransform3D overshootTransform(KXDrawerController& drawer, KXDrawerSide side, double percent) {
    // Scaling about the default centre anchor, a 280-point left drawer at 1.1 grows 14 points each
    // way, so it is shifted 14 to the right. The translation applies before the scale, which makes
    // it 15.4.
    double shift = (percent - 1) * (side == KXDrawerSideLeft ? drawer.maximumLeftDrawerWidth() * 0.5
                                                             : drawer.maximumRightDrawerWidth() * -0.5);
    return CATransform3DTranslate(CATransform3DMakeScale(percent, 1, 1), shift, 0, 0);
}

}  // namespace

namespace KXDrawerVisualState {

KXDrawerController::VisualStateBlock slideAndScaleVisualStateBlock() {
    return [](KXDrawerController& drawer, KXDrawerSide side, double percent) {
        auto view = drawerViewOfSide(drawer, side);
        if (!view)
            return;
        double scale = 0.9 + (1.0 - 0.9) * percent;
        double shift = 50 - 50 * percent;
        // Scaled first, then moved, so the shift is not scaled: at 0.5 the scale is 0.95 and a
        // left drawer sits 25 points right of rest.
        CATransform3D transform = CATransform3DConcat(
            CATransform3DMakeScale(scale, scale, scale),
            CATransform3DMakeTranslation(side == KXDrawerSideLeft ? shift : -shift, 0, 0));
        view->layer()->setTransform(transform);
        view->setAlpha(percent);
    };
}

KXDrawerController::VisualStateBlock slideVisualStateBlock() {
    return parallaxVisualStateBlock(1);
}

KXDrawerController::VisualStateBlock swingingDoorVisualStateBlock() {
    return [](KXDrawerController& drawer, KXDrawerSide side, double percent) {
        auto view = drawerViewOfSide(drawer, side);
        if (!view)
            return;
        bool left = side == KXDrawerSideLeft;
        double width = visualStateWidth(drawer, side);
        // For a 280-point left drawer the shift runs from -140 at 0 to 140 at 1, while the angle
        // goes from -90 to 0 degrees.
        double shift = left ? width * percent - width / 2 : width / 2 - width * percent;
        double angle = left ? percent * M_PI / 2 - M_PI / 2 : M_PI / 2 - percent * M_PI / 2;
        auto layer = view->layer();
        // The hinge is the inner edge, the right one of a left drawer. Moving the anchor there
        // displaces the layer by half its width, which the shift makes up for at percent 1.
        layer->setAnchorPoint(CGPointMake(left ? 1 : 0, 0.5));
        layer->setShouldRasterize(true);
        // The default rasterization scale is 1, which would blur the drawer on denser screens.
        layer->setRasterizationScale(UIScreen::mainScreen()->scale());
        CATransform3D transform;
        if (percent <= 1) {
            CATransform3D perspective = CATransform3DIdentity;
            // Without m34 the turn would look like a plain horizontal squeeze.
            perspective.m34 = -0.001;
            transform = CATransform3DConcat(CATransform3DRotate(perspective, angle, 0, 1, 0),
                                            CATransform3DMakeTranslation(shift, 0, 0));
        } else {
            transform = CATransform3DTranslate(CATransform3DMakeScale(percent, 1, 1),
                                               left ? width * 0.5 : -width * 0.5, 0, 0);
        }
        layer->setTransform(transform);
    };
}

KXDrawerController::VisualStateBlock parallaxVisualStateBlock(double factor) {
    return [factor](KXDrawerController& drawer, KXDrawerSide side, double percent) {
        auto view = drawerViewOfSide(drawer, side);
        if (!view)
            return;
        double width = visualStateWidth(drawer, side);
        bool left = side == KXDrawerSideLeft;
        CATransform3D transform;
        if (percent <= 1) {
            // The distance still to go is divided by the factor, which must not be zero: with 280
            // points, factor 2 and percent 0.5 a left drawer sits at -70.
            double x =
                left ? width * percent / factor - width / factor : width / factor - width * percent / factor;
            transform = CATransform3DMakeTranslation(x, 0, 0);
        } else {
            transform = overshootTransform(drawer, side, percent);
        }
        view->layer()->setTransform(transform);
    };
}

KXDrawerController::VisualStateBlock stretchVisualStateBlock() {
    return [](KXDrawerController& drawer, KXDrawerSide side, double percent) {
        // At or below 1 the identity clears an earlier stretch.
        if (auto view = drawerViewOfSide(drawer, side))
            view->layer()->setTransform(percent > 1 ? overshootTransform(drawer, side, percent)
                                                    : CATransform3DIdentity);
    };
}

KXDrawerController::VisualStateBlock forAnimationType(const std::string& animationType) {
    if (animationType == "door")
        return swingingDoorVisualStateBlock();
    if (animationType == "parallax")
        return parallaxVisualStateBlock(2);
    if (animationType == "slide")
        return slideVisualStateBlock();
    if (animationType == "slide-and-scale")
        return slideAndScaleVisualStateBlock();
    // Test the result before calling it: an empty std::function throws when called.
    return {};
}

}  // namespace KXDrawerVisualState
