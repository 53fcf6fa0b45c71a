#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NSError.h"

// An immutable run of bytes. A plain value (copies share nothing).
class NSData {
public:
    NSData() = default;
    explicit NSData(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    NSData(const void* bytes, size_t length);
    // The bytes of a text, as they are (UTF-8 for our texts).
    static NSData dataWithString(std::string_view text) { return NSData(text.data(), text.size()); }

    // The whole file, or nullopt (and the error) when it cannot be read.
    static std::optional<NSData> dataWithContentsOfFile(const std::string& path, NSErrorPtr* error = nullptr);
    // Standard base64 with padding; whitespace in the text is ignored. Nullopt for
    // anything else that is not base64.
    static std::optional<NSData> initWithBase64EncodedString(std::string_view text);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t length() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    // The bytes as a std::string (no encoding check).
    std::string string() const { return std::string(bytes_.begin(), bytes_.end()); }

    // Standard base64 with padding, no line breaks.
    std::string base64EncodedString() const;

    // Atomically: a temporary file in the same folder, flushed to disk, renamed over the
    // target, so that readers see the old or the new bytes, never a mix.
    bool writeToFile(const std::string& path, bool atomically, NSErrorPtr* error = nullptr) const;

    friend bool operator==(const NSData&, const NSData&) = default;

private:
    std::vector<uint8_t> bytes_;
};
