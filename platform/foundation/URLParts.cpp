/*
 * Splits a URL reference into its parts and joins them again, leaving percent escapes untouched.
 * Parsing cuts from the outside in: the fragment, then the query, the scheme, the authority, and
 * whatever remains is the path. Each piece is checked against the characters allowed in it before
 * it is stored, and one bad piece fails the whole parse. The consistency check covers how the
 * parts fit together, for callers that set fields directly; writing the string out does not run
 * it.
 */
#include "platform/foundation/URLParts.h"

#include <cctype>
#include <charconv>

namespace {
// The cast matters: the cctype functions are undefined for negative values, which a plain char
// above 127 can be.
bool isUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}
bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Every character is one of `extra`, unreserved, a sub-delimiter or a well-formed escape.
bool isEncodedRun(std::string_view text, std::string_view extra) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // An escape needs two more characters: "%41" passes, "%4" ends too early and "%4G" has
            // a non-hex digit. An empty text passes, since the loop never runs.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (isUnreserved(c) || isSubDelimiter(c) || extra.find(c) != std::string_view::npos)
            continue;
        return false;
    }
    return true;
}

bool isSchemeText(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isIPLiteral(std::string_view inside) {
    if (inside.empty())
        return false;
    if (inside[0] == 'v' || inside[0] == 'V')
        return isEncodedRun(inside, ":");
    for (char c : inside) {
        if (!isHex(c) && c != ':' && c != '.')
            return false;
    }
    return inside.find(':') != std::string_view::npos;
}

// Reads user:password@host:port, without the leading "//". On false, parts may already be partly
// filled, so parse() must drop it.
bool parseAuthority(std::string_view authority, URLParts& parts) {
    // Splitting at the last "@" puts an earlier one into the user info, where the check refuses
    // it: "a@b@c" fails.
    auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userinfo = authority.substr(0, at);
        if (!isEncodedRun(userinfo, ":"))
            return false;
        // The first ":" divides the two, so "u:p:q" gives user "u" and password "p:q". With "u:"
        // the password is present but empty; with "u" it is absent.
        auto colon = userinfo.find(':');
        parts.user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos)
            parts.password = std::string(userinfo.substr(colon + 1));
        authority = authority.substr(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    // A bracketed host is handled apart because its own colons would otherwise be taken for the
    // start of the port.
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos || !isIPLiteral(authority.substr(1, close - 1)))
            return false;
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
        if (!rest.empty() && rest[0] != ':')
            return false;
    } else {
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        if (!isEncodedRun(host, ""))
            return false;
    }
    // Set even when empty: a present host is what records that the text had "//".
    parts.host = std::string(host);
    if (!rest.empty()) {
        std::string_view digits = rest.substr(1);
        // A bare ":" after the host is accepted and leaves the port unset, so string() does not
        // write that colon back.
        if (!digits.empty()) {
            int port = 0;
            auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
            // The end check refuses "80a", the error code covers overflow, and the range check
            // stops "65536" and "-1".
            if (failure != std::errc() || end != digits.data() + digits.size() || port < 0 || port > 65535) {
                return false;
            }
            parts.port = port;
        }
    }
    return true;
}
}  // namespace

std::optional<URLParts> URLParts::parse(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    URLParts parts;
    std::string_view rest = text;

    // The fragment goes first because it may contain "?": in "a#b?c" there is no query. A second
    // "#" stays in the fragment and fails its check.
    auto fragmentMark = rest.find('#');
    if (fragmentMark != std::string_view::npos) {
        std::string_view fragment = rest.substr(fragmentMark + 1);
        if (!isEncodedRun(fragment, ":@/?"))
            return std::nullopt;
        parts.fragment = std::string(fragment);
        rest = rest.substr(0, fragmentMark);
    }
    auto queryMark = rest.find('?');
    if (queryMark != std::string_view::npos) {
        std::string_view query = rest.substr(queryMark + 1);
        if (!isEncodedRun(query, ":@/?"))
            return std::nullopt;
        parts.query = std::string(query);
        rest = rest.substr(0, queryMark);
    }

    // Whichever of ":" and "/" comes first decides: "mailto:x" has a scheme, "a/b:c" is a relative
    // path. Query and fragment are already cut off, so their colons cannot interfere.
    auto schemeEnd = rest.find_first_of(":/");
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        std::string_view scheme = rest.substr(0, schemeEnd);
        // A relative reference cannot have ":" in its first segment, so a text whose
        // first segment has one must start with a valid scheme.
        if (!isSchemeText(scheme))
            return std::nullopt;
        parts.scheme = std::string(scheme);
        rest = rest.substr(schemeEnd + 1);
    }

    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        // The "/" stays with the rest, so a path after an authority is empty or starts with "/".
        // "//h:80/a" gives host "h", port 80 and path "/a".
        auto authorityEnd = rest.find('/');
        std::string_view authority = rest.substr(0, authorityEnd);
        if (!parseAuthority(authority, parts))
            return std::nullopt;
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }

    if (!isEncodedRun(rest, ":@/"))
        return std::nullopt;
    parts.path = std::string(rest);
    return parts;
}

// Each case refused here would read back differently: host "h" with path "x" would become host
// "hx", a path "//x" would become an authority, and a lone path "a:b" would gain the scheme "a".
bool URLParts::isConsistent() const {
    if (host) {
        if (!path.empty() && path[0] != '/')
            return false;
    } else if (path.substr(0, 2) == "//") {
        return false;
    }
    if (!scheme && !host) {
        auto slash = path.find('/');
        if (path.substr(0, slash).find(':') != std::string::npos)
            return false;
    }
    return true;
}

// User and port are written only with a host, and a password only with a user. Present but empty
// parts keep their mark, so an empty query still gives "?".
std::string URLParts::string() const {
    std::string out;
    if (scheme)
        out += *scheme + ":";
    if (host) {
        out += "//";
        if (user) {
            out += *user;
            if (password)
                out += ":" + *password;
            out += "@";
        }
        out += *host;
        if (port)
            out += ":" + std::to_string(*port);
    }
    out += path;
    if (query)
        out += "?" + *query;
    if (fragment)
        out += "#" + *fragment;
    return out;
}
