#pragma once

#include <bitset>
#include <string_view>

// A set of characters, as the percent-encoding helpers use it. Only ASCII characters can
// be members: every other character (each byte of its UTF-8 form) is outside every set,
// so percent-encoding always escapes it.
class NSCharacterSet {
public:
    NSCharacterSet() = default;

    static NSCharacterSet characterSetWithCharactersInString(std::string_view characters);
    // The platform's sets of characters allowed unescaped in each part of a URL.
    static NSCharacterSet URLUserAllowedCharacterSet();
    static NSCharacterSet URLPasswordAllowedCharacterSet();
    static NSCharacterSet URLHostAllowedCharacterSet();
    static NSCharacterSet URLPathAllowedCharacterSet();
    static NSCharacterSet URLQueryAllowedCharacterSet();
    static NSCharacterSet URLFragmentAllowedCharacterSet();
    // ASCII letters and digits.
    static NSCharacterSet alphanumericCharacterSet();

    bool characterIsMember(char c) const {
        auto byte = static_cast<unsigned char>(c);
        return byte < 128 && members_.test(byte);
    }
    NSCharacterSet byAddingCharactersInString(std::string_view characters) const;
    NSCharacterSet byRemovingCharactersInString(std::string_view characters) const;

private:
    std::bitset<128> members_;
};
