/*
 * Hands out one shared device, created on first use and never destroyed, and reads the vendor
 * identifier from the current settings on each call.
 */
#include "platform/uikit/UIDevice.h"

std::shared_ptr<UIDevice> UIDevice::currentDevice() {
    static auto* device = new std::shared_ptr<UIDevice>(std::make_shared<UIDevice>());
    return *device;
}

std::optional<std::string> UIDevice::identifierForVendor() const {
    auto identifier = PlatformSettings::current().identifierForVendor;
    if (identifier.empty())
        return std::nullopt;
    return identifier;
}
