#pragma once

#include "navigation/core/CVXLayoutProtocol.h"

class CVXDefaultOptionsHelper {
public:
    // Gives the options to the controller when it adopts the layout protocol, then to each
    // of its children, depth first, in order. Presented controllers are not visited.
    static void recursivelySetDefaultOptions(const CVXNavigationOptionsPtr& defaultOptions,
                                             const UIViewControllerPtr& rootViewController);
};
