#pragma once

#include <memory>

#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIViewController.h"

class KXDrawerController;

// The way from any controller to the drawer that holds it. Main thread only.
namespace UIViewControllerKXDrawerController {

// The nearest drawer above the controller (from its parent up, never the controller
// itself); nil outside any drawer.
std::shared_ptr<KXDrawerController> kx_drawerController(const UIViewController& vc);
// Where the controller shows when it (or its navigation controller) is a side of its
// drawer: that side's open frame in the drawer's child container. The null rectangle for
// the centre and for a controller outside a drawer.
CGRect kx_visibleDrawerFrame(const UIViewController& vc);

}  // namespace UIViewControllerKXDrawerController
