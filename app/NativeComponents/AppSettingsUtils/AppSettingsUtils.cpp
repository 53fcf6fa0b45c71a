/*
 * Lets scripts open the app's page in the system's settings; the call passes no completion handler
 * and reports nothing back to them.
 */
#include "app/NativeComponents/AppSettingsUtils/AppSettingsUtils.h"

#include "platform/uikit/UIApplication.h"

void AppSettingsUtils::registerModule() {
    RCTRegisterModule<AppSettingsUtils>(kName);
}

void AppSettingsUtils::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("openAppSettings", &AppSettingsUtils::openAppSettings);
}

void AppSettingsUtils::openAppSettings() {
    UIApplication::sharedApplication()->openURL(UIApplicationOpenSettingsURLString, ScriptValue::object(),
                                                nullptr);
}
