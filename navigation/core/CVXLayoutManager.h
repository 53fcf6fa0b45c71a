#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

// Finds controllers by component id: first among the controllers that a command has
// built but not yet shown (pending), then in the windows of the application. Pending
// controllers are held weakly: one that nothing else holds leaves the table. Main thread.
class CVXLayoutManager : public NSObject {
public:
    // Null is ignored.
    void addPendingViewController(const UIViewControllerPtr& vc);
    void removePendingViewController(const UIViewControllerPtr& vc);
    // The live pending controllers, oldest first.
    std::vector<UIViewControllerPtr> pendingViewControllers() const;
    void setPendingViewControllers(const std::vector<UIViewControllerPtr>& controllers);

    // The controller whose layout info has the component id: pending controllers first,
    // then each window's root controller tree in the application's window order; null
    // when none.
    UIViewControllerPtr findComponentForId(const std::string& componentId) const;
    // Depth first: the controller itself, then what it presents, then its children.
    static UIViewControllerPtr findChildComponentForParent(const UIViewControllerPtr& parent,
                                                           const std::string& componentId);

private:
    void purge() const;

    mutable std::vector<std::weak_ptr<UIViewController>> pending_;
};
