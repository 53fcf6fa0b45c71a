#pragma once

#include <string>

// A random (version 4) universally unique identifier, from the cryptographic random source.
class NSUUID {
public:
    NSUUID();
    static NSUUID UUID() { return NSUUID(); }

    // 36 characters: upper-case hexadecimal digits in groups of 8-4-4-4-12 joined by dashes.
    const std::string& UUIDString() const { return text_; }

private:
    std::string text_;
};
