#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"

class NSURL;
class UIColor;
class UIImage;

// The one place where script values become native values.
namespace RCTConvert {

// Numbers; booleans count as 0 and 1. Empty for anything else.
std::optional<double> NSNumber(const ScriptValue& value);
// Integers (tags, counts): a number's whole part. A number beyond a long's range is
// logged and answers empty, as does anything that is no number (null without a message).
std::optional<long> NSInteger(const ScriptValue& value);
// Booleans; numbers count (0 is NO). Empty for anything else.
std::optional<bool> BOOL(const ScriptValue& value);
// Strings; numbers are written out. Empty for anything else.
std::optional<std::string> NSString(const ScriptValue& value);
// Script numbers, or 0 with a logged error for anything else.
CGFloat CGFloatValue(const ScriptValue& value);

// URLs: a string or a map {"uri": ...}. Text that is no URL as written is taken again with
// every character that a URL's fragment may not hold percent-encoded (spaces, for one).
// Nil for an empty text, for text that is no URL either way, and for anything else.
std::shared_ptr<::NSURL> NSURL(const ScriptValue& value);

// Colours:
//   a number: an ARGB integer 0xAARRGGBB (as the scripts' colour processing yields);
//   "#RRGGBB" and "#RRGGBBAA" (hex, either case);
//   a named colour (see RCTNamedColors), case-insensitive;
//   null: nil without a message.
// Anything else is logged and answers nil.
std::shared_ptr<UIColor> UIColor(const ScriptValue& value);
// The named colours and their 0xAARRGGBB values.
const std::map<std::string, uint32_t>& RCTNamedColors();

// Images: a map {"uri": ..., "width": w, "height": h, "scale": s} or a bare uri string. A
// file URI (or a path) loads the PNG file; a scale given replaces the one of the file name
// ("@2x"). Width and height are the size the scripts lay the image out at; the image keeps
// its own. Other schemes are logged and answer nil, as are unreadable files.
std::shared_ptr<UIImage> UIImage(const ScriptValue& value);

// The same in two steps, for a holder that reads the file only when the image is needed:
// the file and scale that a value names (nothing, logged as UIImage logs it, for a value
// that names no file; nothing, silently, for null), then the image of that file (nil,
// logged, when it cannot be read).
struct ImageSource {
    std::string path;
    std::optional<double> scale;
};
std::optional<ImageSource> UIImageSource(const ScriptValue& value);
std::shared_ptr<::UIImage> UIImageFromSource(const ImageSource& source);

// Maps {x, y, width, height} and {width, height}, missing numbers as 0; a value that is not
// a map answers the null rectangle or the zero size.
::CGRect CGRect(const ScriptValue& value);
::CGSize CGSize(const ScriptValue& value);

// Enumerations by name. A null input answers the default. A number answers itself when it
// is one of the table's values or the default, else the default with a logged error that
// names the type and the allowed values. Anything else is looked up by name: its value,
// or the default when the table has no such name (not logged).
long long enumValue(const char* typeName, const std::map<std::string, long long>& values,
                    long long defaultValue, const ScriptValue& value);

}  // namespace RCTConvert
