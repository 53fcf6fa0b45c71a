/*
 * Assembles the animators of a screen transition into one list. The element animators are created
 * first but appended last, behind those of the screens' content, so creation order and list order
 * differ.
 */
#include "navigation/animations/CVXScreenTransitionsCreator.h"

#include "navigation/animations/ElementAnimator.h"
#include "navigation/animations/ElementTransitionsCreator.h"
#include "navigation/options/CVXEnterExitAnimation.h"
#include "platform/uikit/UIView.h"

std::vector<std::shared_ptr<ElementAnimator>> CVXScreenTransitionsCreator::createTransitionsFromVC(
    const UIViewControllerPtr& fromVC, const UIViewControllerPtr& toVC,
    const std::shared_ptr<UIView>& containerView, const CVXEnterExitAnimation& contentTransition,
    const OptionsList<ElementTransitionOptions>& elementTransitions) {
    auto elements = ElementTransitionsCreator::create(elementTransitions, fromVC, toVC, containerView);
    std::vector<std::shared_ptr<ElementAnimator>> animators;
    // Both enter and exit are dereferenced without a check, so the content transition must carry
    // both. A missing view controller passes a null view on to createTransition.
    animators.push_back(ElementTransitionsCreator::createTransition(
        *contentTransition.enter, toVC ? toVC->view() : nullptr, containerView));
    if (contentTransition.exit->hasAnimation())
        animators.push_back(ElementTransitionsCreator::createTransition(
            *contentTransition.exit, fromVC ? fromVC->view() : nullptr, containerView));
    animators.insert(animators.end(), elements.begin(), elements.end());
    return animators;
}
