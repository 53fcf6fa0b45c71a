/*
 * Turns one view's transition options into the property transitions that its animator plays.
 * create() hands the view over before it asks for the list, because each transition is built on
 * view() and may read its starting value from it at once. Called the other way round, the
 * transitions would be made without their view.
 */
#include "navigation/animations/ElementAnimator.h"

#include "navigation/animations/ElementFloatTransitions.h"
#include "navigation/options/TransitionOptions.h"

std::shared_ptr<ElementAnimator> ElementAnimator::create(const TransitionOptions& options,
                                                         std::shared_ptr<UIView> view,
                                                         std::shared_ptr<UIView> containerView) {
    auto animator = createShared<ElementAnimator>(std::move(containerView));
    animator->setView(std::move(view));
    animator->setAnimations(animator->createAnimations(options));
    return animator;
}

BaseAnimator::Animations ElementAnimator::createAnimations(const TransitionOptions& options) const {
    Animations animations;
    // T appears in no parameter, so it cannot be deduced and each call names it through
    // operator(). Null details and details without an animation add nothing: with alpha and y
    // alone set, the list holds two transitions.
    auto add = [&]<class T>(const std::shared_ptr<const TransitionDetailsOptions>& details) {
        if (details && details->hasAnimation())
            animations.push_back(FloatTransition::withDetails<T>(view(), *details));
    };
    add.operator()<ElementAlphaTransition>(options.alpha);
    add.operator()<ElementHorizontalTransition>(options.x);
    add.operator()<ElementVerticalTransition>(options.y);
    add.operator()<HorizontalTranslationTransition>(options.translationX);
    add.operator()<VerticalTranslationTransition>(options.translationY);
    add.operator()<VerticalRotationTransition>(options.rotationY);
    add.operator()<HorizontalScaleTransition>(options.scaleX);
    add.operator()<VerticalScaleTransition>(options.scaleY);
    return animations;
}
