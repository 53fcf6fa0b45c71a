/*
 * Looks up the view that each element transition names and builds an animator on it. The search
 * goes through the views hosted by the two screens, and its result, found or not, goes on to
 * ElementAnimator together with the shared container view.
 */
#include "navigation/animations/ElementTransitionsCreator.h"

#include "navigation/animations/CVXElementFinder.h"
#include "navigation/animations/ElementAnimator.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"

namespace {

// Null when the controller has no adopter; the element search is then handed a null root.
std::shared_ptr<UIView> elementCreatorHostedView(const UIViewControllerPtr& vc) {
    auto adopter = LayoutProtocol::adopter(vc);
    return adopter ? adopter->reactView() : nullptr;
}

}  // namespace

std::vector<std::shared_ptr<ElementAnimator>> ElementTransitionsCreator::create(
    const OptionsList<ElementTransitionOptions>& transitions, const UIViewControllerPtr& fromVC,
    const UIViewControllerPtr& toVC, const std::shared_ptr<UIView>& containerView) {
    std::vector<std::shared_ptr<ElementAnimator>> animators;
    if (!transitions)
        return animators;
    for (const auto& options : *transitions) {
        // A missing id, or one that is not a string, does not drop the transition: the lookup
        // still runs and an animator is still added, so the result matches the options entry by
        // entry. The text is taken out only after is_string() has confirmed its type.
        std::string elementId = options->elementId && options->elementId->is_string()
                                    ? options->elementId->get<std::string>()
                                    : "";
        animators.push_back(
            createTransition(*options, findElementById(elementId, fromVC, toVC), containerView));
    }
    return animators;
}

std::shared_ptr<ElementAnimator> ElementTransitionsCreator::createTransition(
    const TransitionOptions& options, const std::shared_ptr<UIView>& view,
    const std::shared_ptr<UIView>& containerView) {
    return ElementAnimator::create(options, view, containerView);
}

std::shared_ptr<UIView> ElementTransitionsCreator::findElementById(const std::string& elementId,
                                                                   const UIViewControllerPtr& fromVC,
                                                                   const UIViewControllerPtr& toVC) {
    // An id present on both screens resolves to the source's element, and the destination is not
    // searched.
    if (auto found = CVXElementFinder::findElementForId(elementId, elementCreatorHostedView(fromVC)))
        return found;
    return CVXElementFinder::findElementForId(elementId, elementCreatorHostedView(toVC));
}
