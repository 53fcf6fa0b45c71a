/*
 * Looks up each options pair in the two screens, builds a transition for each pair whose elements
 * are both found, and stacks the animated views in the container. create() keeps two orders:
 * transitions_ holds the order made, while a sorted copy sets the subview order and goes to the
 * caller. animationEnded() works from whatever list the latest create() left.
 */
#include "navigation/animations/SharedElementAnimator.h"

#include <algorithm>

#include "navigation/animations/AnimatedReactView.h"
#include "navigation/animations/CVXElementFinder.h"
#include "navigation/animations/SharedElementTransition.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"

namespace {

std::shared_ptr<UIView> sharedElementIn(const UIViewControllerPtr& vc,
                                        const std::shared_ptr<const ScriptValue>& id) {
    // An absent or non-string id gives no element, which makes create() skip the pair.
    if (!id || !id->is_string())
        return nullptr;
    auto screen = LayoutProtocol::presentedComponentViewController(vc);
    auto adopter = LayoutProtocol::adopter(screen);
    return CVXElementFinder::findElementForId(id->get<std::string>(),
                                              adopter ? adopter->reactView() : nullptr);
}

}  // namespace

SharedElementAnimator::SharedElementAnimator(
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions, UIViewControllerPtr fromVC,
    UIViewControllerPtr toVC, std::shared_ptr<UIView> containerView)
    : sharedElementTransitions_(std::move(sharedElementTransitions)),
      fromVC_(std::move(fromVC)),
      toVC_(std::move(toVC)),
      containerView_(std::move(containerView)) {}

std::vector<std::shared_ptr<SharedElementTransition>> SharedElementAnimator::create() {
    // Without this a second call would leave the earlier run's transitions to be reset again at
    // the end.
    transitions_.clear();
    if (sharedElementTransitions_) {
        for (const auto& options : *sharedElementTransitions_) {
            auto fromElement = sharedElementIn(fromVC_, options->fromId);
            auto toElement = sharedElementIn(toVC_, options->toId);
            if (!fromElement || !toElement)
                continue;
            transitions_.push_back(
                SharedElementTransition::create(options, fromElement, toElement, containerView_));
        }
    }
    // The list is passed by value, so sorting leaves transitions_ in the order made.
    auto sorted = sortByZIndex(transitions_);
    if (containerView_) {
        for (const auto& transition : sorted) containerView_->addSubview(transition->view());
    }
    return sorted;
}

std::vector<std::shared_ptr<SharedElementTransition>> SharedElementAnimator::sortByZIndex(
    std::vector<std::shared_ptr<SharedElementTransition>> transitions) {
    // The sort is stable, so equal z-indexes keep the options' order: 2, 0, 2 becomes second,
    // first, third, and the third pair's view, added last, lies on top.
    std::stable_sort(transitions.begin(), transitions.end(), [](const auto& a, const auto& b) {
        return a->animatedView()->zIndex() < b->animatedView()->zIndex();
    });
    return transitions;
}

void SharedElementAnimator::animationEnded() {
    for (auto it = transitions_.rbegin(); it != transitions_.rend(); ++it) (*it)->animatedView()->reset();
}
