#include "navigation/options/OptionsPlatform.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlatformSettings.h"

namespace options_platform {

std::string Image::description() const {
    return (system_ ? "UIImage(system " : "UIImage(") + source_ + ")";
}

namespace {

std::string shortText(const ScriptValue& value) {
    if (value.is_object() || value.is_array())
        return script::typeName(value);
    std::string text = value.dump();
    if (text.size() > 80)
        text = text.substr(0, 77) + "...";
    return text;
}

}  // namespace

CVXColorRef convertColor(const ScriptValue& value) {
    if (value.is_null())
        return nullptr;
    if (value.is_number()) {
        // Scripts send colours processed to 32-bit ARGB, signed or unsigned.
        double number = value.get<double>();
        if (std::isfinite(number) && number == std::trunc(number) && number >= -2147483648.0 &&
            number <= 4294967295.0) {
            auto argb = static_cast<uint32_t>(static_cast<int64_t>(number));
            return UIColor::colorWithRed(((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
                                         (argb & 0xff) / 255.0, ((argb >> 24) & 0xff) / 255.0);
        }
    }
    logError("JSON value '" + shortText(value) + "' of type " + script::typeName(value) +
             " cannot be converted to a colour");
    return nullptr;
}

CVXImageRef convertImage(const ScriptValue& value) {
    if (value.is_null())
        return nullptr;
    if (value.is_string()) {
        auto source = value.get<std::string>();
        if (source.empty())
            return nullptr;
        return std::make_shared<Image>(source, false);
    }
    if (auto uri = script::stringForKey(value, "uri"); uri && !uri->empty()) {
        return std::make_shared<Image>(*uri, false);
    }
    logError("JSON value '" + shortText(value) + "' of type " + script::typeName(value) +
             " cannot be converted to an image");
    return nullptr;
}

CVXImageRef systemImageNamed(const std::string& name) {
    if (name.empty())
        return nullptr;
    return std::make_shared<Image>(name, true);
}

void logError(const std::string& message) {
    NSLog("%s", message.c_str());
}

unsigned long applicationSupportedOrientations() {
    unsigned long mask = 0;
    auto listed = NSBundle::mainBundle()->objectForInfoDictionaryKey("UISupportedInterfaceOrientations");
    if (listed && listed->array()) {
        for (const PlistValue& element : *listed->array()) {
            const std::string* name = element.string();
            if (!name)
                continue;
            if (*name == "UIInterfaceOrientationPortrait")
                mask |= 2;
            if (*name == "UIInterfaceOrientationPortraitUpsideDown")
                mask |= 4;
            if (*name == "UIInterfaceOrientationLandscapeRight")
                mask |= 8;
            if (*name == "UIInterfaceOrientationLandscapeLeft")
                mask |= 16;
        }
    }
    if (mask)
        return mask;
    return PlatformSettings::current().idiom == UIUserInterfaceIdiom::Pad ? 30 : 26;
}

}  // namespace options_platform
