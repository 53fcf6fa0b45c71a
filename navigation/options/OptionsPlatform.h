#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIColor.h"

// What the option values need from the platform: colours and images, the runtime's
// conversions of script values to them, its error log, and the application's
// supported orientations. Everything platform-specific of the options tree goes
// through this one header, so that moving to the platform's own types touches
// nothing else.
//
// The image class and the conversions here are small local stand-ins, kept until
// the platform's UIKit and script-runtime layers provide theirs.
namespace options_platform {

// An image known by where it came from: a source URI or asset name, or a system symbol.
class Image : public NSObject {
public:
    Image(std::string source, bool systemSymbol) : source_(std::move(source)), system_(systemSymbol) {}
    const std::string& source() const { return source_; }
    bool isSystemSymbol() const { return system_; }
    std::string description() const override;

private:
    std::string source_;
    bool system_;
};

}  // namespace options_platform

using CVXColor = UIColor;
using CVXImage = options_platform::Image;
using CVXColorRef = std::shared_ptr<CVXColor>;
using CVXImageRef = std::shared_ptr<CVXImage>;

namespace options_platform {

// The runtime's colour conversion: a processed script colour (an ARGB integer).
// Anything else gives no colour; a value of the wrong kind is logged.
CVXColorRef convertColor(const ScriptValue& value);
// The runtime's image conversion: a source string, or a map with a "uri" string.
CVXImageRef convertImage(const ScriptValue& value);
// The platform's system symbol image of that name, or none.
CVXImageRef systemImageNamed(const std::string& name);

// The runtime's error log.
void logError(const std::string& message);

// The interface orientations the application supports: its Info.plist's
// "UISupportedInterfaceOrientations", else all but upside down on a phone and all on
// a tablet.
unsigned long applicationSupportedOrientations();

}  // namespace options_platform
