#pragma once

#include <functional>
#include <memory>
#include <string>

#include "navigation/core/CVXComponentProtocol.h"

class CVXReactView;

// Maker of hosted script views: the component screens ask it for their content, the
// component registry for bar components.
class CVXComponentViewCreator {
public:
    virtual ~CVXComponentViewCreator() = default;
    // A new hosted view of the kind for the registered component `moduleName`, with
    // `rootViewId` as its component id; `readyBlock` runs when its content first shows.
    virtual std::shared_ptr<CVXReactView> createRootView(const std::string& moduleName,
                                                         const std::string& rootViewId, CVXComponentType type,
                                                         std::function<void()> readyBlock) = 0;
};
