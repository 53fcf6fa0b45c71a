#pragma once

#include <optional>
#include <string>
#include <string_view>

// The parts of a URL reference (RFC 3986), each as written, i.e. still percent-encoded.
// NSURL and NSURLComponents are built on it.
struct URLParts {
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    // Present exactly when the URL has an authority ("//..."), possibly empty
    // ("file:///tmp"). An IP literal keeps its brackets.
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // Nullopt for anything that is not a URI or relative reference: characters outside
    // RFC 3986 (spaces, non-ASCII, "<>\"{}|\\^`"), malformed escapes, a bad scheme, a
    // port that is not a number up to 65535, brackets outside an IP literal, or an empty
    // text.
    static std::optional<URLParts> parse(std::string_view text);

    // YES when the parts make a URL that parse() accepts back: a path after an authority
    // is empty or starts with "/", a path without one does not start with "//", and a
    // relative path without a scheme has no ":" in its first segment.
    bool isConsistent() const;
    std::string string() const;
};
