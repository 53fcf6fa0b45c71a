/*
 * Hands one set of default options down a controller tree, passing through controllers that do not
 * adopt the protocol to reach those below them.
 */
#include "navigation/core/CVXDefaultOptionsHelper.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"

void CVXDefaultOptionsHelper::recursivelySetDefaultOptions(const CVXNavigationOptionsPtr& defaultOptions,
                                                           const UIViewControllerPtr& rootViewController) {
    // Ends the walk for a null root or child.
    if (!rootViewController)
        return;
    if (auto adopter = LayoutProtocol::adopter(rootViewController))
        adopter->setDefaultOptions(defaultOptions);
    // A copy: applying options may change the tree.
    const auto children = rootViewController->childViewControllers();
    for (const auto& child : children) recursivelySetDefaultOptions(defaultOptions, child);
}
