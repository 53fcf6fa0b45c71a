#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIViewController.h"

class CVXLayoutInfo;
class RCTHost;

// Native screens that the host application registers under a component name: a layout
// node of type "ExternalComponent" with that name shows the controller its creator makes.
class CVXExternalComponentStore : public NSObject {
public:
    // Makes the controller from the node's pass-through properties and the runtime host.
    using Creator =
        std::function<UIViewControllerPtr(const ScriptValue& props, const std::shared_ptr<RCTHost>& host)>;

    // Replaces any creator of the same name.
    void registerExternalHostComponent(const std::string& name, Creator creator);
    // The creator's controller for the layout info's name and properties; nil when no
    // creator has that name.
    UIViewControllerPtr getExternalHostComponent(const CVXLayoutInfo& layoutInfo,
                                                 const std::shared_ptr<RCTHost>& host) const;

    const std::map<std::string, Creator>& externalComponentCreators() const { return creators_; }

private:
    std::map<std::string, Creator> creators_;
};
