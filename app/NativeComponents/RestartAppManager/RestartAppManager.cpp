#include "app/NativeComponents/RestartAppManager/RestartAppManager.h"

#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"

void RestartAppManager::registerModule() {
    RCTRegisterModule<RestartAppManager>(kName);
}

void RestartAppManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("restartApp", &RestartAppManager::restartApp);
}

void RestartAppManager::restartApp(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    resolve(true);
    auto running = instance();
    if (!running)
        return;
    // A reload now would throw the answer away with the instance: the script thread takes
    // it first, and an evaluation queued behind it says when it has.
    std::weak_ptr<RCTHost> host = running->host();
    running->evaluateScript("undefined", "restart.js", [host](const NSErrorPtr& error) {
        auto owner = host.lock();
        // An instance already gone was reloaded by someone else.
        if (owner && !error)
            owner->reload(kReloadReason);
    });
}
