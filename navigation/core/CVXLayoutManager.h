#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXCommand.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

// Finds controllers by component id: first among the controllers of the pending commands
// (built, not yet shown), then in the windows of the application. Commands are held
// weakly and count while they are pending (CVXCommand::isPending). Main thread.
class CVXLayoutManager : public NSObject {
public:
    // Null and a command already kept are ignored.
    void addPendingCommand(const CVXCommandPtr& command);
    // The pending commands, oldest first.
    std::vector<CVXCommandPtr> pendingCommands() const;
    // Their controllers, oldest first.
    std::vector<UIViewControllerPtr> pendingViewControllers() const;

    // The controller whose layout info has the component id: pending controllers first,
    // then each window's root controller tree in the application's window order; null
    // when none.
    UIViewControllerPtr findComponentForId(const std::string& componentId) const;
    // Depth first: the controller itself, then what it presents, then its children.
    static UIViewControllerPtr findChildComponentForParent(const UIViewControllerPtr& parent,
                                                           const std::string& componentId);

private:
    mutable std::vector<std::weak_ptr<CVXCommand>> pending_;
};
