#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/options/ElementTransitionOptions.h"
#include "navigation/options/Parsers.h"
#include "platform/uikit/UIViewController.h"

class ElementAnimator;
class TransitionOptions;
class UIView;

// Builds the animators of the element transitions that options name.
class ElementTransitionsCreator {
public:
    // One animator per element transition, in order, on the element that
    // findElementById finds for its id (none: an animator without a view).
    static std::vector<std::shared_ptr<ElementAnimator>> create(
        const OptionsList<ElementTransitionOptions>& transitions, const UIViewControllerPtr& fromVC,
        const UIViewControllerPtr& toVC, const std::shared_ptr<UIView>& containerView);
    static std::shared_ptr<ElementAnimator> createTransition(const TransitionOptions& options,
                                                             const std::shared_ptr<UIView>& view,
                                                             const std::shared_ptr<UIView>& containerView);
    // In the source screen's hosted view first, then in the destination's.
    static std::shared_ptr<UIView> findElementById(const std::string& elementId,
                                                   const UIViewControllerPtr& fromVC,
                                                   const UIViewControllerPtr& toVC);
};
