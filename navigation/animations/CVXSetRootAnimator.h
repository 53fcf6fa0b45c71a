#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSObject.h"

class UIWindow;

// Cross-dissolves the main window once the set-root command has put its new root in.
class CVXSetRootAnimator : public NSObject {
public:
    // With a duration above 0 (seconds) a cross-dissolve transition of the window runs and
    // the completion follows it, finished or not; otherwise the completion runs at once.
    // A null completion is not called.
    virtual void animate(const std::shared_ptr<UIWindow>& window, double duration,
                         std::function<void()> completion);
};
