#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/PlatformSettings.h"

// The device: its system, idiom and the vendor's identifier for the app, all from the
// platform settings in force.
class UIDevice : public NSObject {
public:
    static std::shared_ptr<UIDevice> currentDevice();

    std::string systemName() const { return "iOS"; }
    std::string systemVersion() const { return PlatformSettings::current().systemVersion(); }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return PlatformSettings::current().idiom; }
    // UUID text; none while the device cannot tell (PlatformSettings::identifierForVendor).
    std::optional<std::string> identifierForVendor() const;
};
