#include "navigation/options/OptionsPlatform.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTLog.h"

namespace options_platform {

CVXColorRef convertColor(const ScriptValue& value) {
    return RCTConvert::UIColor(value);
}

CVXImageRef convertImage(const ScriptValue& value) {
    return RCTConvert::UIImage(value);
}

CVXImageRef systemImageNamed(const std::string& name) {
    return UIImage::systemImageNamed(name);
}

void logError(const std::string& message) {
    RCTLogError("%s", message.c_str());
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
