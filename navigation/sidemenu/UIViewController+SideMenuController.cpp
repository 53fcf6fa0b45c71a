/*
 * Finds the side menu for a controller by climbing its parents, starting with the controller
 * itself.
 */
#include "navigation/sidemenu/UIViewController+SideMenuController.h"

#include "navigation/sidemenu/CVXSideMenuViewController.h"

namespace UIViewControllerSideMenuController {

std::shared_ptr<CVXSideMenuViewController> sideMenuController(const UIViewControllerPtr& vc) {
    // A null controller skips the loop and gives null.
    for (auto at = vc; at; at = at->parentViewController())
        if (auto sideMenu = std::dynamic_pointer_cast<CVXSideMenuViewController>(at))
            return sideMenu;
    return nullptr;
}

}  // namespace UIViewControllerSideMenuController
