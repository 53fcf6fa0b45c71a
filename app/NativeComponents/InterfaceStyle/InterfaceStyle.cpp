/*
 * Keeps the user's choice of light or dark in the user defaults and puts it over the system's
 * style. A choice from the scripts is stored first and then applied, while at launch the stored
 * text goes through the same applyStyleOverride. convertStyle decides in both cases what counts as
 * a style, so storing, applying and warning agree.
 */
#include "app/NativeComponents/InterfaceStyle/InterfaceStyle.h"

#include "app/Utilities/Utilities.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/RCTAppearance.h"
#include "platform/runtime/RCTLog.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIWindow.h"

void InterfaceStyle::registerModule() {
    RCTRegisterModule<InterfaceStyle>(kName);
}

UIUserInterfaceStyle InterfaceStyle::convertStyle(const std::optional<std::string>& style) {
    // An empty optional equals no text, so a missing style falls through to Unspecified, as does
    // "Dark" with its capital.
    if (style == "light")
        return UIUserInterfaceStyle::Light;
    if (style == "dark")
        return UIUserInterfaceStyle::Dark;
    return UIUserInterfaceStyle::Unspecified;
}

void InterfaceStyle::applyStyleOverride(const std::optional<std::string>& style) {
    auto converted = convertStyle(style);
    if (auto window = Utilities::activeWindow())
        window->setOverrideUserInterfaceStyle(converted);
    // The appearance proxy reaches only windows that come up later, which is why the active window
    // is set directly above.
    UIWindow::appearance().setOverrideUserInterfaceStyle(converted);
    // Reading the optional is sound here: a converted style other than Unspecified proves that it
    // holds "light" or "dark".
    RCTOverrideAppearancePreference(converted == UIUserInterfaceStyle::Unspecified ? std::string() : *style);
}

void InterfaceStyle::loadAndApplyStyleOverride() {
    applyStyleOverride(NSUserDefaults::standardUserDefaults()->stringForKey(kOverrideKey));
}

void InterfaceStyle::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("overrideStyle", &InterfaceStyle::overrideStyle);
    exporter.method("getOverrideStyle", &InterfaceStyle::getOverrideStyle);
}

void InterfaceStyle::overrideStyle(ScriptValue style, RCTPromiseResolveBlock resolve,
                                   RCTPromiseRejectBlock reject) {
    std::optional<std::string> text;
    // A value of another type, such as the number 1, leaves the text unset and so ends as
    // following the system.
    if (style.is_string())
        text = style.get<std::string>();
    // Anything but the two styles follows the system, as it always has; only null and the
    // "default" that getOverrideStyle answers say so on purpose.
    if (convertStyle(text) == UIUserInterfaceStyle::Unspecified && !style.is_null() && text != "default") {
        RCTLogWarn(
            "InterfaceStyle.overrideStyle: %s is not a style (\"light\", \"dark\", or null to follow the "
            "system); the system's style applies",
            style.dump().c_str());
    }
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Removing the key, not storing "default", keeps the defaults to the two real styles;
    // getOverrideStyle supplies "default" for the absent key.
    if (convertStyle(text) == UIUserInterfaceStyle::Unspecified)
        defaults->removeObjectForKey(kOverrideKey);
    else
        defaults->setObject(PlistValue(*text), kOverrideKey);
    applyStyleOverride(text);
    resolve(nullptr);
}

void InterfaceStyle::getOverrideStyle(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto stored = NSUserDefaults::standardUserDefaults()->stringForKey(kOverrideKey);
    resolve(stored.value_or("default"));
}
