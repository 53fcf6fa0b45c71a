#pragma once

#include <memory>
#include <vector>

#include "navigation/options/ElementTransitionOptions.h"
#include "navigation/options/Parsers.h"
#include "platform/uikit/UIViewController.h"

class CVXEnterExitAnimation;
class ElementAnimator;
class UIView;

// The animators of a custom push, pop, modal presentation or dismissal.
class CVXScreenTransitionsCreator {
public:
    // The incoming screen's content (always, even with nothing to animate), the outgoing
    // screen's content when its exit animates, then one animator per element transition.
    static std::vector<std::shared_ptr<ElementAnimator>> createTransitionsFromVC(
        const UIViewControllerPtr& fromVC, const UIViewControllerPtr& toVC,
        const std::shared_ptr<UIView>& containerView, const CVXEnterExitAnimation& contentTransition,
        const OptionsList<ElementTransitionOptions>& elementTransitions);
};
