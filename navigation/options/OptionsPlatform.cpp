/*
 * Forwards each request of the option values to the platform's converter, image class, log or
 * application object.
 */
#include "navigation/options/OptionsPlatform.h"

#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTLog.h"
#include "platform/uikit/UIApplication.h"

namespace options_platform {

CVXColorRef convertColor(const ScriptValue& value) {
    return RCTConvert::UIColor(value);
}

std::optional<CVXImageSource> imageSource(const ScriptValue& value) {
    return RCTConvert::UIImageSource(value);
}

CVXImageRef loadImage(const CVXImageSource& source) {
    return RCTConvert::UIImageFromSource(source);
}

CVXImageRef systemImageNamed(const std::string& name) {
    return UIImage::systemImageNamed(name);
}

void logError(const std::string& message) {
    // The message is passed as an argument and not as the format, so a percent sign in a script's
    // key or value is printed as it stands.
    RCTLogError("%s", message.c_str());
}

void logWarning(const std::string& message) {
    RCTLogWarn("%s", message.c_str());
}

unsigned long applicationSupportedOrientations() {
    auto application = UIApplication::sharedApplication();
    return application->supportedInterfaceOrientationsForWindow(application->keyWindow());
}

}  // namespace options_platform
