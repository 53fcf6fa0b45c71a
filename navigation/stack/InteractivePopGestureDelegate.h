#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"

class UINavigationController;

// Decides whether a stack's swipe-back gesture may take a touch: never on a stack of
// one or while switched off by the options; always while the bar is hidden; otherwise as
// the gesture's earlier delegate decides. Main thread only.
class InteractivePopGestureDelegate : public NSObject, public UIGestureRecognizerDelegate {
public:
    std::shared_ptr<UINavigationController> navigationController() const {
        return navigationController_.lock();
    }
    void setNavigationController(const std::shared_ptr<UINavigationController>& nc) {
        navigationController_ = nc;
    }
    std::shared_ptr<UIGestureRecognizerDelegate> originalDelegate() const { return originalDelegate_.lock(); }
    void setOriginalDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& d) { originalDelegate_ = d; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) override;

private:
    std::weak_ptr<UINavigationController> navigationController_;
    std::weak_ptr<UIGestureRecognizerDelegate> originalDelegate_;
    bool enabled_ = true;
};
