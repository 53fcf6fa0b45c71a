/*
 * Gathers the registration of the device and settings modules behind one function, so start-up
 * needs a single call. Each class registers itself through its own static registerModule, and this
 * code keeps no state and gets no result back.
 */
#include "app/NativeComponents/DeviceModules.h"

#include "app/NativeComponents/Accessibility/Accessibility.h"
#include "app/NativeComponents/AppSettingsUtils/AppSettingsUtils.h"
#include "app/NativeComponents/BackgroundTask/BackgroundTask.h"
#include "app/NativeComponents/BrandedApps/BrandedApps.h"
#include "app/NativeComponents/CellularData/CellularData.h"
#include "app/NativeComponents/InfoPlistConstants/InfoPlistConstants.h"
#include "app/NativeComponents/InterfaceStyle/InterfaceStyle.h"
#include "app/NativeComponents/RestartAppManager/RestartAppManager.h"
#include "app/NativeComponents/StoreReviewManager/StoreReviewManager.h"
#include "app/RNDeviceData/RNDeviceData.h"

// A new module of this group needs its header included above and its own call here, or this
// function leaves it unregistered.
void registerDeviceModules() {
    CellularData::registerModule();
    StoreReviewManager::registerModule();
    RestartAppManager::registerModule();
    InfoPlistConstants::registerModule();
    InterfaceStyle::registerModule();
    Accessibility::registerModule();
    RNDeviceData::registerModule();
    BrandedApps::registerModule();
    AppSettingsUtils::registerModule();
    BackgroundTask::registerModule();
}
