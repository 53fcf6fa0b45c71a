/*
 * Builds the animator of one shared-element pair. create() stores the options and both elements,
 * has the factory make the travelling view, and from these derives the list of animations. The
 * view's location supplies the geometry at both ends, while background colours are read from the
 * elements themselves. The animations built here share one delay, duration and curve.
 */
#include "navigation/animations/SharedElementTransition.h"

#include "navigation/animations/AnimatedReactView.h"
#include "navigation/animations/CVXViewLocation.h"
#include "navigation/animations/ElementFloatTransitions.h"
#include "navigation/animations/ElementGeometryTransitions.h"
#include "navigation/animations/TextStorageTransition.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIColor.h"

std::shared_ptr<SharedElementTransition> SharedElementTransition::create(
    std::shared_ptr<SharedElementTransitionOptions> options, std::shared_ptr<UIView> fromView,
    std::shared_ptr<UIView> toView, std::shared_ptr<UIView> containerView) {
    auto transition = createShared<SharedElementTransition>(std::move(containerView));
    transition->transitionOptions_ = std::move(options);
    transition->fromView_ = std::move(fromView);
    transition->toView_ = std::move(toView);
    // The order matters: the factory needs both elements and the options, and
    // createSharedAnimations() reads all three as well as the view set here.
    transition->setView(AnimatedViewFactory::createFromElement(transition->fromView_, transition->toView_,
                                                               transition->transitionOptions_));
    transition->setAnimations(transition->createSharedAnimations());
    return transition;
}

std::shared_ptr<AnimatedReactView> SharedElementTransition::animatedView() const {
    return std::static_pointer_cast<AnimatedReactView>(view());
}

BaseAnimator::Animations SharedElementTransition::createSharedAnimations() {
    const auto& options = *transitionOptions_;
    auto animated = animatedView();
    const CVXViewLocation& location = *animated->location();
    double delay = options.startDelay->withDefault(0.0);
    double duration = options.duration->withDefault(ElementBaseTransition::defaultDuration);
    const InterpolatorRef& curve = options.interpolator;

    Animations animations = createAnimations(options);
    // Bounds and centre are compared apart, so an element that moves without changing its bounds
    // gets a CenterTransition and no BoundsTransition.
    if (!CGRectEqualToRect(location.fromBounds, location.toBounds))
        animations.push_back(std::make_shared<BoundsTransition>(animated, location.fromBounds,
                                                                location.toBounds, delay, duration, curve));
    if (!CGPointEqualToPoint(location.fromCenter, location.toCenter))
        animations.push_back(std::make_shared<CenterTransition>(animated, location.fromCenter,
                                                                location.toCenter, delay, duration, curve));
    // A missing outgoing colour settles the test below before isEqual is reached, so that method
    // is not called on null.
    auto fromColor = fromView_->backgroundColor();
    auto toColor = toView_->backgroundColor();
    // Two missing colours count as different.
    if (!fromColor || !fromColor->isEqual(toColor))
        animations.push_back(
            std::make_shared<ColorTransition>(animated, fromColor, toColor, delay, duration, curve));
    // The two texts are not compared: a text view gets this transition even when its colours and
    // fonts already match.
    if (auto text = std::dynamic_pointer_cast<AnimatedTextView>(animated))
        animations.push_back(std::make_shared<TextStorageTransition>(
            animated, text->fromTextStorage(), text->toTextStorage(), delay, duration, curve));
    // The path rectangles alone decide whether this is added, though it carries the corner radii
    // too. When both the paths and the radii differ, the CornerRadiusTransition below is added as
    // well.
    if (!CGRectEqualToRect(location.fromPath, location.toPath))
        animations.push_back(std::make_shared<PathTransition>(
            animated, location.fromPath, location.toPath, location.fromCornerRadius, location.toCornerRadius,
            delay, duration, curve));
    if (!CATransform3DEqualToTransform(location.fromTransform, location.toTransform))
        animations.push_back(std::make_shared<TransformRectTransition>(
            animated, location.fromTransform, location.toTransform, delay, duration, curve));
    // A corner radius by itself rounds the layer's background and border; masking is what clips
    // the content to it. Masking is switched on before the first frame, and equal radii leave the
    // layer's setting as it was.
    if (location.fromCornerRadius != location.toCornerRadius) {
        animated->layer()->setMasksToBounds(true);
        animations.push_back(std::make_shared<CornerRadiusTransition>(
            animated, location.fromCornerRadius, location.toCornerRadius, delay, duration, curve));
    }
    for (auto& extra : animated->extraAnimations()) animations.push_back(std::move(extra));
    return animations;
}
