#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSCharacterSet.h"

namespace NSURLUtilities {

// Escapes, as %XX with upper-case hex digits, every byte of text (UTF-8) whose character
// is not in allowed.
std::string stringByAddingPercentEncodingWithAllowedCharacters(const std::string& text,
                                                               const NSCharacterSet& allowed);
// Replaces every %XX by its byte. Nullopt when an escape is malformed ("%", "%4", "%zz")
// or when the result is not valid UTF-8. A "+" stays a "+".
std::optional<std::string> stringByRemovingPercentEncoding(const std::string& text);
// Replaces every well-formed %XX by its byte and keeps anything else as written (a
// malformed escape stays literal text). The result need not be UTF-8: for file paths,
// which are bytes.
std::string stringByDecodingWellFormedPercentEscapes(const std::string& text);

}  // namespace NSURLUtilities
