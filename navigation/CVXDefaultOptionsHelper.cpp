/*
 * Hands one shared set of default options to a view controller and to its whole tree of child
 * controllers, parents before children.
 */
#include "navigation/CVXDefaultOptionsHelper.h"

#include "navigation/UIViewController+LayoutProtocol.h"

void CVXDefaultOptionsHelper::recursivelySetDefaultOptions(const CVXNavigationOptionsPtr& defaultOptions,
                                                           const UIViewControllerPtr& rootViewController) {
    if (!rootViewController)
        return;
    // A controller without an adopter is skipped, but its children are still visited.
    if (auto adopter = LayoutProtocol::adopter(rootViewController))
        adopter->setDefaultOptions(defaultOptions);
    for (auto& child : rootViewController->childViewControllers())
        recursivelySetDefaultOptions(defaultOptions, child);
}
