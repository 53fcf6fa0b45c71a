#pragma once

#include <optional>
#include <string>

// One name/value pair of a URL's query, decoded. A pair written without "=" has no value
// (nullopt), which differs from an empty value ("name=").
struct NSURLQueryItem {
    std::string name;
    std::optional<std::string> value;

    static NSURLQueryItem queryItemWithName(std::string name, std::optional<std::string> value) {
        return {std::move(name), std::move(value)};
    }
    friend bool operator==(const NSURLQueryItem&, const NSURLQueryItem&) = default;
};
