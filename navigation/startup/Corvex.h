#pragma once

#include <memory>
#include <string>

#include "navigation/core/CVXExternalComponentStore.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXTurboManager;
class RCTHost;
class UIWindow;

// The navigation library's entry points for the application and its native code: one
// instance per process, made on first use and never released.
class Corvex : public NSObject {
public:
    static std::shared_ptr<Corvex> sharedInstance();

    // ---- Class operations (through the shared instance) ---------------------------------
    // Builds the navigation object graph on the host (replacing an earlier one) and shows
    // the splash screen.
    static void bootstrapWithHost(const std::shared_ptr<RCTHost>& host);
    // An "ExternalComponent" layout node of this name shows the controller the callback
    // makes from the node's properties and the host.
    static void registerExternalHostComponent(const std::string& name,
                                              CVXExternalComponentStore::Creator callback);
    // The controller with the component id, or null.
    static UIViewControllerPtr findViewController(const std::string& componentId);
    // Null before bootstrap.
    static std::shared_ptr<RCTHost> getHost();

    // ---- Instance ---------------------------------------------------------------------------
    void bootstrap(const std::shared_ptr<RCTHost>& host);
    // The application delegate's window, made (with the main screen's bounds) and given
    // to the delegate when it has none; neither made key nor shown. Without an
    // application delegate the instance keeps the window itself.
    std::shared_ptr<UIWindow> mainWindow();

    const std::shared_ptr<CVXTurboManager>& turboManager() const { return turboManager_; }
    void setTurboManager(std::shared_ptr<CVXTurboManager> manager) { turboManager_ = std::move(manager); }

private:
    std::shared_ptr<CVXTurboManager> turboManager_;
    std::shared_ptr<UIWindow> ownWindow_;
};
