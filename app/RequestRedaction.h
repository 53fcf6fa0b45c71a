#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"

// What of a request may go to logs and breadcrumbs: no cookie, token or credential value.
// The URL loses its query, fragment and user info; the values of "Cookie", "Set-Cookie",
// "X-XSRF-TOKEN", "Authorization" and "Proxy-Authorization" become "<redacted>".
std::string redactedURLText(const NSURLPtr& url);
nlohmann::json redactedHeaderFields(const NSHTTPHeaderFields& fields);
