#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSURL.h"

enum class NSURLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
};

// Header fields in the order they were set, the first spelling of a name kept; names
// compare without regard to case.
class NSHTTPHeaderFields {
public:
    using Field = std::pair<std::string, std::string>;

    std::optional<std::string> valueForField(const std::string& name) const;
    // Replaces the field (all of its lines); nullopt removes it.
    void setValue(const std::optional<std::string>& value, const std::string& name);
    // Appends to an existing field with ", ", else adds it.
    void addValue(const std::string& value, const std::string& name);
    const std::vector<Field>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }

private:
    std::vector<Field> fields_;
};

bool NSHTTPHeaderNameEquals(const std::string& a, const std::string& b);

// A URL request: a plain value, copied freely (NSURLRequest and its mutable copy are one
// type here). Properties are the loading system's per-request values (NSURLProtocol's
// propertyForKey), never sent.
class NSURLRequest {
public:
    NSURLRequest() = default;
    explicit NSURLRequest(
        NSURLPtr url, NSURLRequestCachePolicy cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = 60)
        : URL_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval) {}
    static NSURLRequest requestWithURL(NSURLPtr url) { return NSURLRequest(std::move(url)); }

    const NSURLPtr& URL() const { return URL_; }
    void setURL(NSURLPtr url) { URL_ = std::move(url); }
    // "GET" unless set.
    const std::string& HTTPMethod() const { return HTTPMethod_; }
    void setHTTPMethod(std::string method) { HTTPMethod_ = std::move(method); }
    const std::optional<NSData>& HTTPBody() const { return HTTPBody_; }
    void setHTTPBody(std::optional<NSData> body) { HTTPBody_ = std::move(body); }
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(NSURLRequestCachePolicy policy) { cachePolicy_ = policy; }
    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    // Whether the session adds the cookie storage's cookies and stores the response's.
    bool HTTPShouldHandleCookies() const { return HTTPShouldHandleCookies_; }
    void setHTTPShouldHandleCookies(bool handle) { HTTPShouldHandleCookies_ = handle; }

    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const {
        return headers_.valueForField(name);
    }
    void setValue(const std::optional<std::string>& value, const std::string& field) {
        headers_.setValue(value, field);
    }
    void addValue(const std::string& value, const std::string& field) { headers_.addValue(value, field); }
    const NSHTTPHeaderFields& allHTTPHeaderFields() const { return headers_; }
    NSHTTPHeaderFields& mutableHTTPHeaderFields() { return headers_; }

    // NSURLProtocol's properties of the request (a JSON object).
    const nlohmann::json& properties() const { return properties_; }
    nlohmann::json& mutableProperties() { return properties_; }

private:
    NSURLPtr URL_;
    std::string HTTPMethod_ = "GET";
    std::optional<NSData> HTTPBody_;
    NSURLRequestCachePolicy cachePolicy_ = NSURLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval_ = 60;
    bool HTTPShouldHandleCookies_ = true;
    NSHTTPHeaderFields headers_;
    nlohmann::json properties_ = nlohmann::json::object();
};

using NSMutableURLRequest = NSURLRequest;
