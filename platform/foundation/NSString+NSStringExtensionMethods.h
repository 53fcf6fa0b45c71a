#pragma once

#include <string>

// NSString's readers of numbers and flags in text, shared by the Info.plist and the user
// defaults (each skips leading white space first), its case changes, and the one reading of
// a hexadecimal digit that URL escapes and colour texts share.

namespace NSStringExtensionMethods {

// YES when, after any signs and zeros, the text goes on with Y, y, T, t or a digit 1-9.
bool boolValue(const std::string& text);
// The decimal integer the text starts with (after an optional sign), clamped to long's
// range; 0 when it starts with none.
long integerValue(const std::string& text);
// The number the text starts with (after an optional sign); 0 when it starts with none.
double doubleValue(const std::string& text);

// The text with its ASCII letters in lower (upper) case; other bytes stay as they are.
std::string lowercaseString(std::string text);
std::string uppercaseString(std::string text);

// 0-15 for 0-9, a-f and A-F; -1 for any other character.
int hexDigitValue(char c);

}  // namespace NSStringExtensionMethods
