#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"

// Keys of cookieWithProperties.
inline const char* const NSHTTPCookieName = "Name";
inline const char* const NSHTTPCookieValue = "Value";
inline const char* const NSHTTPCookieDomain = "Domain";
inline const char* const NSHTTPCookiePath = "Path";
inline const char* const NSHTTPCookieOriginURL = "OriginURL";
inline const char* const NSHTTPCookieExpires = "Expires";  // seconds since 1970
inline const char* const NSHTTPCookieMaximumAge = "Max-Age";
inline const char* const NSHTTPCookieSecure = "Secure";
inline const char* const NSHTTPCookieHTTPOnly = "HttpOnly";

class NSHTTPCookie;
using NSHTTPCookiePtr = std::shared_ptr<const NSHTTPCookie>;

// A cookie as RFC 6265 keeps it. The domain is written the platform's way: with a leading
// dot for a cookie that its domain's subdomains get too, bare for a host-only cookie.
class NSHTTPCookie : public NSObject {
public:
    struct Fields {
        std::string name, value, domain, path = "/";
        std::optional<double> expiresDate;  // none: a session cookie
        bool secure = false;
        bool HTTPOnly = false;
        double creationDate = 0;
    };
    explicit NSHTTPCookie(Fields fields) : fields_(std::move(fields)) {}

    // Nil without a name, a value, a path, or a domain (given, or the origin URL's host).
    // A value that is not text, or a name or value with ";" or a line break, gives nil too.
    static NSHTTPCookiePtr cookieWithProperties(const nlohmann::json& properties);
    // RFC 6265, 5.2 and 5.3: the cookies of the response's Set-Cookie lines that the URL
    // may set; a line that does not parse, whose Domain the URL's host is not under or is a
    // public suffix (other than the host itself, which gets a host-only cookie), or that is
    // Secure in an answer over clear text, is dropped.
    static std::vector<NSHTTPCookiePtr> cookiesWithResponseHeaderFields(
        const std::vector<NSHTTPHeaderFields::Field>& headerLines, const NSURLPtr& url);
    // One cookie from the text of one Set-Cookie line; nil when dropped.
    static NSHTTPCookiePtr cookieWithSetCookieString(const std::string& line, const NSURLPtr& url);
    // {"Cookie": "a=1; b=2"}, or no field for no cookies.
    static NSHTTPHeaderFields requestHeaderFieldsWithCookies(const std::vector<NSHTTPCookiePtr>& cookies);

    const std::string& name() const { return fields_.name; }
    const std::string& value() const { return fields_.value; }
    const std::string& domain() const { return fields_.domain; }
    const std::string& path() const { return fields_.path; }
    const std::optional<double>& expiresDate() const { return fields_.expiresDate; }
    bool isSessionOnly() const { return !fields_.expiresDate; }
    bool isSecure() const { return fields_.secure; }
    bool isHTTPOnly() const { return fields_.HTTPOnly; }
    bool isHostOnly() const { return fields_.domain.empty() || fields_.domain[0] != '.'; }
    double creationDate() const { return fields_.creationDate; }
    const Fields& fields() const { return fields_; }

    bool isExpired(double now) const { return fields_.expiresDate && *fields_.expiresDate <= now; }
    // RFC 6265, 5.4: whether a request to the URL carries the cookie (expiry aside).
    bool matchesURL(const NSURL& url) const;
    // The same cookie for the storage: name, domain (without regard to case) and path.
    bool isSameSlot(const NSHTTPCookie& other) const;

    std::string description() const override;

private:
    Fields fields_;
};

// RFC 6265 5.1.3: the host is the domain or lies under it; never for an IP address unless
// equal. Both lower-case, the domain without a leading dot.
bool NSHTTPCookieDomainMatches(const std::string& host, const std::string& domain);
// The domain (lower-case, no leading dot) is a public suffix, such as "test" or "co.uk",
// under which unrelated sites register their names.
bool NSHTTPCookieDomainIsPublicSuffix(const std::string& domain);
// RFC 6265 5.1.4.
bool NSHTTPCookiePathMatches(const std::string& requestPath, const std::string& cookiePath);
