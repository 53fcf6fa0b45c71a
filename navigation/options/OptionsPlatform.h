#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

// What the option values need from the platform: colours and images, the runtime's
// conversions of script values to them, its error log, and the application's
// supported orientations. Everything platform-specific of the options tree goes
// through this one header, so that moving to the platform's own types touches
// nothing else.
//
// The colour and image classes here are small local stand-ins, kept until the
// platform's UIKit and script-runtime layers provide theirs.
namespace options_platform {

// An sRGB colour with alpha, components in 0...1.
class Color : public NSObject {
public:
    Color(double red, double green, double blue, double alpha) : r_(red), g_(green), b_(blue), a_(alpha) {}
    static std::shared_ptr<Color> colorWithRed(double red, double green, double blue, double alpha) {
        return std::make_shared<Color>(red, green, blue, alpha);
    }
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    bool isEqual(const std::shared_ptr<Color>& other) const;
    std::string description() const override;

private:
    double r_, g_, b_, a_;
};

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

using CVXColor = options_platform::Color;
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

// The interface orientations the application supports for its key window.
unsigned long applicationSupportedOrientations();
void setApplicationSupportedOrientations(unsigned long mask);

// The platform's font weights.
inline constexpr double UIFontWeightUltraLight = -0.8;
inline constexpr double UIFontWeightThin = -0.6;
inline constexpr double UIFontWeightLight = -0.4;
inline constexpr double UIFontWeightRegular = 0.0;
inline constexpr double UIFontWeightMedium = 0.23;
inline constexpr double UIFontWeightSemibold = 0.3;
inline constexpr double UIFontWeightBold = 0.4;
inline constexpr double UIFontWeightHeavy = 0.56;
inline constexpr double UIFontWeightBlack = 0.62;

}  // namespace options_platform
