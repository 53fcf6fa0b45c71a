#include "navigation/options/OptionsPlatform.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/foundation/NSLog.h"

namespace options_platform {

bool Color::getRed(double* red, double* green, double* blue, double* alpha) const {
    if (red)
        *red = r_;
    if (green)
        *green = g_;
    if (blue)
        *blue = b_;
    if (alpha)
        *alpha = a_;
    return true;
}

bool Color::isEqual(const std::shared_ptr<Color>& other) const {
    return other && other->r_ == r_ && other->g_ == g_ && other->b_ == b_ && other->a_ == a_;
}

std::string Color::description() const {
    char text[96];
    std::snprintf(text, sizeof text, "UIColor(%g %g %g %g)", r_, g_, b_, a_);
    return text;
}

std::string Image::description() const {
    return (system_ ? "UIImage(system " : "UIImage(") + source_ + ")";
}

namespace {

std::string shortText(const ScriptValue& value) {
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
            return Color::colorWithRed(((argb >> 16) & 0xff) / 255.0, ((argb >> 8) & 0xff) / 255.0,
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

namespace {
// Portrait and both landscapes: what a phone app supports unless its property list says otherwise.
std::atomic<unsigned long> gApplicationOrientations{2 | 8 | 16};
}  // namespace

unsigned long applicationSupportedOrientations() {
    return gApplicationOrientations.load();
}
void setApplicationSupportedOrientations(unsigned long mask) {
    gApplicationOrientations.store(mask);
}

}  // namespace options_platform
