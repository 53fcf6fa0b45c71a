#pragma once

#include <memory>

#include "platform/uikit/UIViewController.h"

class CVXSideMenuViewController;

// The way from any controller to the side menu that holds it. Main thread only.
namespace UIViewControllerSideMenuController {

// The controller itself when it is a side menu, else the nearest side menu above it; nil
// outside any.
std::shared_ptr<CVXSideMenuViewController> sideMenuController(const UIViewControllerPtr& vc);

}  // namespace UIViewControllerSideMenuController
