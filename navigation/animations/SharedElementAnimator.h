#pragma once

#include <memory>
#include <vector>

#include "navigation/options/Parsers.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class SharedElementTransition;
class UIView;

// The shared elements of one screen transition: pairs the elements by native id (the
// outgoing one in the source screen, the incoming one in the destination screen), puts
// their animated views into the container in z-index order, and puts everything back
// when the transition has ended. Main thread only.
class SharedElementAnimator : public NSObject {
public:
    SharedElementAnimator(OptionsList<SharedElementTransitionOptions> sharedElementTransitions,
                          UIViewControllerPtr fromVC, UIViewControllerPtr toVC,
                          std::shared_ptr<UIView> containerView);

    // The animators of the pairs found on both screens, by ascending z-index of the
    // incoming element (the highest on top in the container); a pair missing either
    // element is skipped.
    std::vector<std::shared_ptr<SharedElementTransition>> create();
    // Resets every animated view, the last made first.
    void animationEnded();

    static std::vector<std::shared_ptr<SharedElementTransition>> sortByZIndex(
        std::vector<std::shared_ptr<SharedElementTransition>> transitions);

    const std::vector<std::shared_ptr<SharedElementTransition>>& transitions() const { return transitions_; }

private:
    OptionsList<SharedElementTransitionOptions> sharedElementTransitions_;
    UIViewControllerPtr fromVC_;
    UIViewControllerPtr toVC_;
    std::shared_ptr<UIView> containerView_;
    // In the order made.
    std::vector<std::shared_ptr<SharedElementTransition>> transitions_;
};
