#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"

// The response to an HTTP request: status and header lines as received. Immutable.
class NSHTTPURLResponse : public NSObject {
public:
    NSHTTPURLResponse(NSURLPtr url, long statusCode, std::vector<NSHTTPHeaderFields::Field> headerLines)
        : URL_(std::move(url)), statusCode_(statusCode), headerLines_(std::move(headerLines)) {}

    const NSURLPtr& URL() const { return URL_; }
    long statusCode() const { return statusCode_; }
    // Every header line in the order received, repeated names (Set-Cookie) included.
    const std::vector<NSHTTPHeaderFields::Field>& headerLines() const { return headerLines_; }
    // The field's lines joined by ", "; names compare without regard to case.
    std::optional<std::string> valueForHTTPHeaderField(const std::string& name) const;
    // The values of every line of the field.
    std::vector<std::string> valuesForHTTPHeaderField(const std::string& name) const;
    // The media type of Content-Type, lower-cased, without parameters.
    std::optional<std::string> MIMEType() const;
    // Content-Length, or -1.
    long long expectedContentLength() const;

private:
    NSURLPtr URL_;
    long statusCode_;
    std::vector<NSHTTPHeaderFields::Field> headerLines_;
};

using NSHTTPURLResponsePtr = std::shared_ptr<const NSHTTPURLResponse>;
