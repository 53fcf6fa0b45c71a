/*
 * Builds cookies from property sets or from Set-Cookie lines, and decides which requests carry
 * them. Both builders fill a Fields value, answer nil for input they refuse, and wrap the result
 * in a shared const cookie whose name is not empty. The domain's leading dot carries the
 * difference between a subdomain cookie and a host-only one from the parser through storage to
 * matchesURL. The domain and public-suffix tests compare text as given, so the callers here
 * lower-case hosts and domains first; paths keep their case.
 */
#include "platform/foundation/NSHTTPCookie.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <libpsl.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"

namespace {

using NSStringExtensionMethods::lowercaseString;

// Only spaces and tabs go: a line break at either end of a name or value stays, and the
// forbidden-character check then refuses the cookie.
std::string trimmedWhitespace(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool isIPAddress(const std::string& host) {
    // Sixteen bytes hold the IPv6 form, the larger of the two; only the success of the parse is
    // used.
    unsigned char address[16];
    return ::inet_pton(AF_INET, host.c_str(), address) == 1 ||
           ::inet_pton(AF_INET6, host.c_str(), address) == 1;
}

bool hasForbiddenCookieCharacter(const std::string& text) {
    // NUL needs its own search, since the character list is a C string and would end at it.
    return text.find_first_of(";\r\n") != std::string::npos || text.find('\0') != std::string::npos;
}

// RFC 6265 5.1.4: the folder of the request's path.
std::string defaultCookiePath(const NSURL& url) {
    std::string path = url.parts().path;
    if (path.empty() || path[0] != '/')
        return "/";
    // "/a/b" gives "/a" and "/a/b/" gives "/a/b", while "/login" has its only slash at 0 and gives
    // "/".
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string requestPath(const NSURL& url) {
    const std::string& path = url.parts().path;
    return path.empty() ? "/" : path;
}

double earliestDate() {
    // The lowest finite date, at or before any clock reading, so isExpired holds for a cookie that
    // carries it.
    return -std::numeric_limits<double>::max();
}

// The public-suffix list as the system has it (libpsl's newest of its own copy and the
// distribution's file), read once for the process.
const psl_ctx_t* publicSuffixList() {
    static const psl_ctx_t* list = psl_latest(nullptr);
    return list;
}

}  // namespace

bool NSHTTPCookieDomainMatches(const std::string& host, const std::string& domain) {
    if (host == domain)
        return true;
    if (domain.empty() || host.size() <= domain.size() || isIPAddress(host))
        return false;
    return host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
           host[host.size() - domain.size() - 1] == '.';
}

bool NSHTTPCookieDomainIsPublicSuffix(const std::string& domain) {
    auto* list = publicSuffixList();
    // Without the list, a single label is still a whole top-level domain.
    if (!list)
        return domain.find('.') == std::string::npos;
    return psl_is_public_suffix(list, domain.c_str()) != 0;
}

bool NSHTTPCookiePathMatches(const std::string& path, const std::string& cookiePath) {
    if (path == cookiePath)
        return true;
    if (path.compare(0, cookiePath.size(), cookiePath) != 0 || path.size() < cookiePath.size())
        return false;
    // The path is longer than the cookie's here, so the index is in range. "/docs" covers
    // "/docs/a" (a slash at index 5) but not "/docsearch"; "/docs/" covers "/docs/a" by its own
    // final slash.
    return cookiePath.back() == '/' || path[cookiePath.size()] == '/';
}

NSHTTPCookiePtr NSHTTPCookie::cookieWithProperties(const nlohmann::json& properties) {
    // A value of another type counts as missing: a Domain that is not text falls back to the
    // origin URL, and such a Path leaves the default "/".
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto found = properties.find(key);
        if (found == properties.end() || !found->is_string())
            return std::nullopt;
        return found->get<std::string>();
    };
    // True for a JSON true, a nonzero number, "1" or "true" in any case; other text, such as
    // "yes", reads as false.
    auto flag = [&](const char* key) {
        auto found = properties.find(key);
        if (found == properties.end())
            return false;
        if (found->is_boolean())
            return found->get<bool>();
        if (found->is_string())
            return lowercaseString(found->get<std::string>()) == "true" || found->get<std::string>() == "1";
        return found->is_number() && found->get<double>() != 0;
    };
    Fields fields;
    auto name = text(NSHTTPCookieName), value = text(NSHTTPCookieValue);
    if (!name || name->empty() || !value || hasForbiddenCookieCharacter(*name) ||
        hasForbiddenCookieCharacter(*value))
        return nullptr;
    fields.name = *name;
    fields.value = *value;
    // A given Domain wins over the origin URL and keeps its leading dot or lack of one, which
    // decides whether subdomains get the cookie. A host from the origin URL has no dot and makes a
    // host-only cookie.
    if (auto domain = text(NSHTTPCookieDomain); domain && !domain->empty()) {
        fields.domain = lowercaseString(*domain);
    } else if (auto origin = text(NSHTTPCookieOriginURL)) {
        auto url = NSURL::URLWithString(*origin);
        auto host = url ? url->host() : std::nullopt;
        if (!host || host->empty())
            return nullptr;
        fields.domain = lowercaseString(*host);
    } else {
        return nullptr;
    }
    if (auto path = text(NSHTTPCookiePath)) {
        if (path->empty() || hasForbiddenCookieCharacter(*path))
            return nullptr;
        fields.path = *path;
    }
    // A numeric Max-Age wins over Expires and becomes an absolute date: 3600 at time 1000 gives
    // 4600. Zero gives the present moment, which isExpired already counts as expired.
    if (auto maxAge = properties.find(NSHTTPCookieMaximumAge);
        maxAge != properties.end() && maxAge->is_number()) {
        fields.expiresDate = NSDate::date().timeIntervalSince1970() + maxAge->get<double>();
    } else if (auto expires = properties.find(NSHTTPCookieExpires);
               expires != properties.end() && expires->is_number()) {
        fields.expiresDate = expires->get<double>();
    }
    fields.secure = flag(NSHTTPCookieSecure);
    fields.HTTPOnly = flag(NSHTTPCookieHTTPOnly);
    fields.creationDate = NSDate::date().timeIntervalSince1970();
    return std::make_shared<NSHTTPCookie>(std::move(fields));
}

NSHTTPCookiePtr NSHTTPCookie::cookieWithSetCookieString(const std::string& line, const NSURLPtr& url) {
    auto host = url ? url->host() : std::nullopt;
    if (!host || host->empty())
        return nullptr;
    std::string requestHost = lowercaseString(*host);
    // Without a semicolon the position is npos, so the pair is the whole line and the attribute
    // loop does not run.
    size_t semicolon = line.find(';');
    std::string pair = line.substr(0, semicolon);
    // The first "=" splits the pair, so a value may hold more of them: "t=a=b" is "t" with the
    // value "a=b".
    size_t equals = pair.find('=');
    if (equals == std::string::npos)
        return nullptr;
    Fields fields;
    fields.name = trimmedWhitespace(pair.substr(0, equals));
    fields.value = trimmedWhitespace(pair.substr(equals + 1));
    if (fields.name.empty() || hasForbiddenCookieCharacter(fields.name) ||
        hasForbiddenCookieCharacter(fields.value))
        return nullptr;

    // One clock reading serves both Max-Age and the creation date.
    double now = NSDate::date().timeIntervalSince1970();
    std::optional<double> expires, maxAge;
    std::optional<std::string> domain, path;
    while (semicolon != std::string::npos) {
        size_t next = line.find(';', semicolon + 1);
        std::string attribute =
            line.substr(semicolon + 1, next == std::string::npos ? std::string::npos : next - semicolon - 1);
        // Moves on before any "continue" below, or a skipped attribute would be read again without
        // end. In "a=1; Secure; Path=/x" the first pass goes from 3 to 11 and reads " Secure".
        semicolon = next;
        size_t split = attribute.find('=');
        std::string attributeName = lowercaseString(trimmedWhitespace(attribute.substr(0, split)));
        std::string attributeValue =
            split == std::string::npos ? std::string() : trimmedWhitespace(attribute.substr(split + 1));
        if (attributeName == "expires") {
            time_t parsed = curl_getdate(attributeValue.c_str(), nullptr);
            // An unparsable date leaves an earlier Expires in force.
            if (parsed != -1)
                expires = static_cast<double>(parsed);
        } else if (attributeName == "max-age") {
            // Takes digits with an optional minus; "1.5" or "+5" is skipped, so that Expires can
            // still apply.
            bool negative = !attributeValue.empty() && attributeValue[0] == '-';
            std::string digits = negative ? attributeValue.substr(1) : attributeValue;
            if (digits.empty() ||
                !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
                continue;
            // Over 15 digits the value is capped, which keeps std::stod from throwing on a number
            // too large for a double. Zero or less becomes the earliest date, which makes the
            // storage delete the cookie.
            double seconds = digits.size() > 15 ? 1e15 : std::stod(digits);
            maxAge = negative || seconds <= 0 ? earliestDate() : now + seconds;
        } else if (attributeName == "domain") {
            if (attributeValue.empty())
                continue;
            // Bare and dotted forms mean the same here; the dot is put back once the domain is
            // accepted. A lone "." becomes empty and then counts as no Domain.
            if (attributeValue[0] == '.')
                attributeValue.erase(0, 1);
            domain = lowercaseString(attributeValue);
        } else if (attributeName == "path") {
            // A path without a leading slash also clears an earlier valid one, so the request's
            // folder is used.
            path = attributeValue.empty() || attributeValue[0] != '/' ? std::optional<std::string>()
                                                                      : attributeValue;
        } else if (attributeName == "secure") {
            fields.secure = true;
        } else if (attributeName == "httponly") {
            fields.HTTPOnly = true;
        }
    }
    // Max-Age wins whatever the order of the attributes; with neither, it is a session cookie.
    fields.expiresDate = maxAge ? maxAge : expires;
    // A secure cookie from clear text could overwrite the one an https answer set.
    if (fields.secure && lowercaseString(url->scheme().value_or("")) != "https")
        return nullptr;
    if (domain && !domain->empty() && NSHTTPCookieDomainIsPublicSuffix(*domain)) {
        // A cookie for a whole public suffix would reach every site under it; the suffix's
        // own host may still keep it for itself (RFC 6265 5.3 step 5).
        if (*domain != requestHost)
            return nullptr;
        // With no domain left, the branch below makes a host-only cookie.
        domain.reset();
    }
    if (domain && !domain->empty()) {
        if (!NSHTTPCookieDomainMatches(requestHost, *domain))
            return nullptr;
        fields.domain = "." + *domain;
    } else {
        fields.domain = requestHost;
    }
    fields.path = path ? *path : defaultCookiePath(*url);
    if (hasForbiddenCookieCharacter(fields.path))
        return nullptr;
    fields.creationDate = now;
    return std::make_shared<NSHTTPCookie>(std::move(fields));
}

std::vector<NSHTTPCookiePtr> NSHTTPCookie::cookiesWithResponseHeaderFields(
    const std::vector<NSHTTPHeaderFields::Field>& headerLines, const NSURLPtr& url) {
    std::vector<NSHTTPCookiePtr> cookies;
    // Results keep the order of the lines, so of two cookies for one slot the later one wins when
    // they are stored in turn.
    for (auto& [name, value] : headerLines) {
        if (!NSHTTPHeaderNameEquals(name, "Set-Cookie"))
            continue;
        if (auto cookie = cookieWithSetCookieString(value, url))
            cookies.push_back(std::move(cookie));
    }
    return cookies;
}

NSHTTPHeaderFields NSHTTPCookie::requestHeaderFieldsWithCookies(const std::vector<NSHTTPCookiePtr>& cookies) {
    NSHTTPHeaderFields fields;
    std::string header;
    // Cookies go out in the order given, with no check of URL or expiry; the entries must not be
    // null.
    for (auto& cookie : cookies)
        header += (header.empty() ? "" : "; ") + cookie->name() + "=" + cookie->value();
    if (!header.empty())
        fields.setValue(header, "Cookie");
    return fields;
}

bool NSHTTPCookie::matchesURL(const NSURL& url) const {
    auto host = url.host();
    if (!host || host->empty())
        return false;
    std::string requestHost = lowercaseString(*host);
    // A host-only cookie needs the very same host; for the others, substr(1) drops the leading dot
    // that the domain test does not expect.
    bool domainMatches = isHostOnly() ? requestHost == fields_.domain
                                      : NSHTTPCookieDomainMatches(requestHost, fields_.domain.substr(1));
    if (!domainMatches || !NSHTTPCookiePathMatches(requestPath(url), fields_.path))
        return false;
    return !fields_.secure || lowercaseString(url.scheme().value_or("")) == "https";
}

// The leading dot counts, so "example.com" and ".example.com" are separate slots, and paths differ
// by case.
bool NSHTTPCookie::isSameSlot(const NSHTTPCookie& other) const {
    return fields_.name == other.fields_.name &&
           lowercaseString(fields_.domain) == lowercaseString(other.fields_.domain) &&
           fields_.path == other.fields_.path;
}

std::string NSHTTPCookie::description() const {
    // Values are secrets (session ids, tokens): a description never shows them.
    return "<NSHTTPCookie " + fields_.name + " domain " + fields_.domain + " path " + fields_.path + ">";
}
