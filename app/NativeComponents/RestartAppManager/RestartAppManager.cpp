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
    auto running = instance();
    auto host = running ? running->host() : nullptr;
    // The answer goes first: the reload throws away the instance it would reach.
    resolve(true);
    if (host)
        host->reload(kReloadReason);
}
