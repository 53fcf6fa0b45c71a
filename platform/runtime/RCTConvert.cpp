/*
 * Turns loosely typed script values into numbers, strings, URLs, colours, images, geometry and
 * enumeration values. CGRect, CGSize and CGFloatValue all read their numbers through NSNumber, so
 * its rule that booleans count as 0 and 1 holds for them too. Colour and image conversions take
 * null as an unset prop and answer nil without logging, while a value they cannot read is logged
 * first. An image is made in two steps, from value to path and scale, then from path to bitmap.
 * The only state kept is the constant colour table.
 */
#include "platform/runtime/RCTConvert.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSString+NSURLUtilities.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

namespace RCTConvert {

std::optional<double> NSNumber(const ScriptValue& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<long> NSInteger(const ScriptValue& value) {
    if (auto integer = script::integerFromValue<long>(value))
        return integer;
    if (!value.is_null() && !value.is_discarded())
        RCTLogError("%s is not an integer within range", value.dump().c_str());
    return std::nullopt;
}

std::optional<bool> BOOL(const ScriptValue& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    return std::nullopt;
}

// The leading :: is needed for the class, because inside this namespace the bare name means this
// function.
std::shared_ptr<::NSURL> NSURL(const ScriptValue& value) {
    const ScriptValue& text = value.is_object() && value.contains("uri") ? value["uri"] : value;
    if (!text.is_string() || text.get<std::string>().empty())
        return nullptr;
    // Text is tried as written first, so a URL that already holds escapes is not encoded a second
    // time.
    if (auto url = ::NSURL::URLWithString(text.get<std::string>()))
        return url;
    return ::NSURL::URLWithString(NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        text.get<std::string>(), NSCharacterSet::URLFragmentAllowedCharacterSet()));
}

std::optional<std::string> NSString(const ScriptValue& value) {
    if (value.is_string())
        return value.get<std::string>();
    // Integers are written out apart from other numbers because the stream below keeps six
    // significant digits: it would turn 12345678 into 1.23457e+07.
    if (value.is_number_integer())
        return std::to_string(value.get<long long>());
    if (value.is_number()) {
        // The stream's default format drops a trailing fraction of zeros, so 2.0 becomes "2" and
        // 0.5 stays "0.5".
        std::ostringstream out;
        out << value.get<double>();
        return out.str();
    }
    return std::nullopt;
}

::CGRect CGRect(const ScriptValue& value) {
    if (!value.is_object())
        return CGRectNull;
    // A missing key is replaced by null, which NSNumber answers with nothing and value_or turns
    // into 0. A member of the wrong type takes the same path, so {"x": "a", "width": 5} gives x 0
    // and width 5 without a log.
    auto number = [&](const char* key) { return NSNumber(value.value(key, ScriptValue())).value_or(0); };
    return CGRectMake(number("x"), number("y"), number("width"), number("height"));
}

::CGSize CGSize(const ScriptValue& value) {
    if (!value.is_object())
        return CGSizeZero;
    auto number = [&](const char* key) { return NSNumber(value.value(key, ScriptValue())).value_or(0); };
    return CGSizeMake(number("width"), number("height"));
}

CGFloat CGFloatValue(const ScriptValue& value) {
    if (auto number = NSNumber(value))
        return *number;
    if (!value.is_null() && !value.is_discarded()) {
        RCTLogError("Expected a number, got %s", value.dump().c_str());
    }
    return 0;
}

const std::map<std::string, uint32_t>& RCTNamedColors() {
    // Allocated once and never freed, so the returned reference stays valid even while other
    // statics are destroyed at exit. Keys must be lower case, since UIColor lowercases the name
    // before looking it up.
    static const auto* colors = new std::map<std::string, uint32_t>{
        {"transparent", 0x00000000}, {"black", 0xFF000000},  {"white", 0xFFFFFFFF},
        {"gray", 0xFF808080},        {"grey", 0xFF808080},   {"darkgray", 0xFFA9A9A9},
        {"lightgray", 0xFFD3D3D3},   {"red", 0xFFFF0000},    {"green", 0xFF008000},
        {"lime", 0xFF00FF00},        {"blue", 0xFF0000FF},   {"navy", 0xFF000080},
        {"yellow", 0xFFFFFF00},      {"orange", 0xFFFFA500}, {"purple", 0xFF800080},
        {"pink", 0xFFFFC0CB},        {"brown", 0xFFA52A2A},  {"cyan", 0xFF00FFFF},
        {"magenta", 0xFFFF00FF},     {"teal", 0xFF008080},
    };
    return *colors;
}

namespace {

// Splits 0xAARRGGBB into components from 0 to 1: 0x80FF0000 gives red 1, green 0, blue 0 and alpha
// 128/255, about 0.5.
std::shared_ptr<::UIColor> colorFromARGB(uint32_t argb) {
    return ::UIColor::colorWithRed(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                                   (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// Expects the digits without their "#". The caller lets through only 6 or 8 of them, and 8 hex
// digits just fill 32 bits, so the value cannot overflow.
std::optional<uint32_t> parseHex(const std::string& digits) {
    uint32_t value = 0;
    for (char c : digits) {
        int d = NSStringExtensionMethods::hexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

}  // namespace

std::shared_ptr<::UIColor> UIColor(const ScriptValue& value) {
    if (value.is_null() || value.is_discarded())
        return nullptr;
    if (value.is_number()) {
        double number = value.get<double>();
        // The checks must come before the cast, since converting a double outside the range of
        // uint32_t is undefined. The upper bound is 0xFFFFFFFF, and NaN is caught by isfinite.
        if (!std::isfinite(number) || number < 0 || number > 4294967295.0 || std::trunc(number) != number) {
            RCTLogError("%s is not a colour: a number colour is an ARGB integer", value.dump().c_str());
            return nullptr;
        }
        return colorFromARGB(static_cast<uint32_t>(number));
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (!text.empty() && text[0] == '#') {
            auto digits = text.substr(1);
            // Any other length, such as "#FFF", counts as unparsed and falls through to the shared
            // error at the end.
            auto parsed = (digits.size() == 6 || digits.size() == 8) ? parseHex(digits) : std::nullopt;
            if (parsed) {
                // Both forms are brought to RRGGBBAA, then the alpha byte is moved from the bottom
                // to the top. "#FF8000" becomes 0xFF8000FF and then 0xFFFF8000, an opaque colour.
                uint32_t rgba = digits.size() == 6 ? (*parsed << 8) | 0xFF : *parsed;
                return colorFromARGB(((rgba & 0xFF) << 24) | (rgba >> 8));
            }
        } else {
            std::string name = NSStringExtensionMethods::lowercaseString(text);
            auto& names = RCTNamedColors();
            if (auto found = names.find(name); found != names.end())
                return colorFromARGB(found->second);
        }
    }
    RCTLogError("%s is not a colour: use an ARGB number, \"#RRGGBB\", \"#RRGGBBAA\" or a colour name",
                value.dump().c_str());
    return nullptr;
}

std::optional<ImageSource> UIImageSource(const ScriptValue& value) {
    if (value.is_null() || value.is_discarded())
        return std::nullopt;
    const ScriptValue* uri = value.is_string() ? &value : script::valueForKey(value, "uri");
    if (!uri || !uri->is_string() || uri->get_ref<const std::string&>().empty()) {
        RCTLogError("%s is not an image source: give a map with a \"uri\" or a uri string",
                    value.dump().c_str());
        return std::nullopt;
    }
    const auto& text = uri->get_ref<const std::string&>();
    auto path = RCTFilePathFromURLString(text);
    if (!path) {
        RCTLogError("The image %s cannot be loaded: only file URIs are", text.c_str());
        return std::nullopt;
    }
    return ImageSource{std::move(*path), script::numberForKey(value, "scale")};
}

std::shared_ptr<::UIImage> UIImageFromSource(const ImageSource& source) {
    auto image = ::UIImage::imageWithContentsOfFile(source.path);
    if (!image) {
        RCTLogError("The image file %s cannot be read", source.path.c_str());
        return nullptr;
    }
    const auto& scale = source.scale;
    // The file's own scale stands unless a positive, different one was given. The new image wraps
    // the same bitmap, so only its size in points changes: 200 pixels across are 100 points at
    // scale 2 and 200 at scale 1.
    if (scale && *scale > 0 && *scale != image->scale()) {
        image = ::UIImage::imageWithCGImage(image->CGImage(), *scale, image->name());
    }
    return image;
}

std::shared_ptr<::UIImage> UIImage(const ScriptValue& value) {
    auto source = UIImageSource(value);
    return source ? UIImageFromSource(*source) : nullptr;
}

long long enumValue(const char* typeName, const std::map<std::string, long long>& values,
                    long long defaultValue, const ScriptValue& value) {
    if (value.is_null() || value.is_discarded())
        return defaultValue;
    if (value.is_number()) {
        auto number = value.get<double>();
        // The default is accepted even when the table does not list it, so passing it explicitly
        // is no error.
        if (number == static_cast<double>(defaultValue))
            return defaultValue;
        for (auto& [name, allowed] : values) {
            if (number == static_cast<double>(allowed))
                return allowed;
        }
        std::string list;
        // The map is ordered by name, so the numbers appear in the order of their names, not of
        // their size.
        for (auto& [name, allowed] : values) list += (list.empty() ? "" : ", ") + std::to_string(allowed);
        RCTLogError("Invalid %s '%s'. should be one of: %s", typeName, value.dump().c_str(), list.c_str());
        return defaultValue;
    }
    // Names must match exactly, case included. Booleans, arrays and maps skip this branch and get
    // the default without a log.
    if (value.is_string()) {
        if (auto found = values.find(value.get<std::string>()); found != values.end())
            return found->second;
        // A misspelt name would otherwise change nothing without a word.
        std::string names;
        for (auto& [name, allowed] : values) names += (names.empty() ? "" : ", ") + name;
        RCTLogError("Invalid %s %s. should be one of: %s", typeName, value.dump().c_str(), names.c_str());
    }
    return defaultValue;
}

}  // namespace RCTConvert
