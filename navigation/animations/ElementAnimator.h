#pragma once

#include <memory>

#include "navigation/animations/BaseAnimator.h"
#include "platform/foundation/CreateShared.h"

class TransitionOptions;

// The animator of one view and the property transitions that its transition options
// ask for, kept with the transition's container view.
class ElementAnimator : public BaseAnimator {
public:
    static std::shared_ptr<ElementAnimator> create(const TransitionOptions& options,
                                                   std::shared_ptr<UIView> view,
                                                   std::shared_ptr<UIView> containerView);

    const std::shared_ptr<UIView>& containerView() const { return containerView_; }

    // One transition per property with a from or a to value, in the order alpha, x, y,
    // translationX, translationY, rotationY, scaleX, scaleY ("rotationX" is read but
    // never animated), each reading its missing values from the view now.
    Animations createAnimations(const TransitionOptions& options) const;

protected:
    friend struct CreateAccess;
    explicit ElementAnimator(std::shared_ptr<UIView> containerView)
        : containerView_(std::move(containerView)) {}

private:
    std::shared_ptr<UIView> containerView_;
};
