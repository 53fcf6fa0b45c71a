/*
 * Climbs the parent chain to the nearest drawer, then matches the controller, or the navigation
 * controller around it, against that drawer's two sides to pick a frame.
 */
#include "navigation/sidemenu/UIViewController+KXDrawerController.h"

#include "navigation/sidemenu/KXDrawerController.h"
#include "platform/uikit/UINavigationController.h"

namespace UIViewControllerKXDrawerController {

std::shared_ptr<KXDrawerController> kx_drawerController(const UIViewController& vc) {
    for (auto parent = vc.parentViewController(); parent; parent = parent->parentViewController())
        if (auto drawer = std::dynamic_pointer_cast<KXDrawerController>(parent))
            return drawer;
    return nullptr;
}

CGRect kx_visibleDrawerFrame(const UIViewController& vc) {
    auto drawer = kx_drawerController(vc);
    if (!drawer)
        return CGRectNull;
    auto navigation = vc.navigationController();
    auto is = [&](const UIViewControllerPtr& side) {
        // The null test comes first: with no navigation controller, an empty side would otherwise
        // equal the null navigation and count as a match.
        return side && (side.get() == &vc || side == navigation);
    };
    if (is(drawer->leftDrawerViewController()))
        return drawer->visibleDrawerFrame(KXDrawerSideLeft);
    if (is(drawer->rightDrawerViewController()))
        return drawer->visibleDrawerFrame(KXDrawerSideRight);
    // Reached by the centre and by controllers nested deeper in a side.
    return CGRectNull;
}

}  // namespace UIViewControllerKXDrawerController
