#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

// What the option values take from the platform: colours and images, the runtime's
// conversions of script values to them, its error log, and the application's
// supported orientations, in one place.
using CVXColor = UIColor;
using CVXImage = UIImage;
using CVXColorRef = std::shared_ptr<CVXColor>;
using CVXImageRef = std::shared_ptr<CVXImage>;
using CVXImageSource = RCTConvert::ImageSource;

namespace options_platform {

// The runtime's conversions: nil, logged, for a value they cannot read; nil, silently,
// for null.
CVXColorRef convertColor(const ScriptValue& value);
// Images in two steps: the file the value names (checked for its form only), and the
// image read from it.
std::optional<CVXImageSource> imageSource(const ScriptValue& value);
CVXImageRef loadImage(const CVXImageSource& source);
// The platform's system symbol image of that name, or nil.
CVXImageRef systemImageNamed(const std::string& name);

// The runtime's log: errors, and warnings about what the scripts passed.
void logError(const std::string& message);
void logWarning(const std::string& message);

// The interface orientations the application supports for its key window (its
// delegate's answer, else its Info.plist's, else the device's default).
unsigned long applicationSupportedOrientations();

}  // namespace options_platform
