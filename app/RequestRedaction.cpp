/*
 * Turns a request's URL and header fields into text and JSON for logs, working on copies so the
 * request itself is unchanged.
 */
#include "app/RequestRedaction.h"

std::string redactedURLText(const NSURLPtr& url) {
    if (!url)
        return "(null)";
    URLParts parts = url->parts();
    parts.query.reset();
    parts.fragment.reset();
    parts.user.reset();
    parts.password.reset();
    return parts.string();
}

nlohmann::json redactedHeaderFields(const NSHTTPHeaderFields& fields) {
    static const char* const secretFields[] = {"Cookie", "Set-Cookie", "X-XSRF-TOKEN", "Authorization",
                                               "Proxy-Authorization"};
    nlohmann::json redacted = nlohmann::json::object();
    for (auto& [name, value] : fields.fields()) {
        bool secret = false;
        // A matching field keeps its name in the result and loses only its value, so a log still
        // shows that it was sent.
        for (auto field : secretFields) secret = secret || NSHTTPHeaderNameEquals(name, field);
        redacted[name] = secret ? "<redacted>" : value;
    }
    return redacted;
}
