#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXBottomTabsController;
class UIWindow;

// How a bottom-tabs container renders its tabs before it is shown, and when it becomes
// ready: `attach` renders and, once the tabs it waits for are ready, calls the
// container's attacherDidFinish. Main thread only.
class BottomTabsBaseAttacher : public NSObject {
public:
    virtual void attach(const std::shared_ptr<CVXBottomTabsController>& tabs) = 0;

protected:
    // The hosted view of a stack tab's top screen, parked in an off-screen window while
    // that screen renders outside the view tree, and the view it goes back into.
    struct ParkedView {
        std::shared_ptr<UIView> view;
        std::weak_ptr<UIView> topView;
    };

    // A window of zero size that clips and is not hidden: views in it count as on screen.
    static std::shared_ptr<UIWindow> makeParkingWindow();
    // For a navigation controller: the first subview of its top controller's view, when
    // it is in no window, moves into `window`.
    static std::optional<ParkedView> parkHostedView(const UIViewControllerPtr& child,
                                                    const std::shared_ptr<UIWindow>& window);
    // Back into its top view, over the top view's bounds.
    static void unpark(const ParkedView& parked);
    // Renders the child with a ready callback that leaves a group; when the group is
    // empty, on the main queue, the parked view goes back, the window hides and `then`
    // runs.
    static void renderParked(const UIViewControllerPtr& child, std::function<void()> then);
    // Renders the selected tab; once it is ready (or at once when no tab is selected) the
    // container hears that the attacher is done and `then` runs with it.
    static void renderSelected(const std::shared_ptr<CVXBottomTabsController>& tabs,
                               std::function<void(const std::shared_ptr<CVXBottomTabsController>&)> then);
};
