#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/foundation/NSError.h"

// The POST that answers a notification's quick action.
struct QuickActionRequest {
    std::string url;
    std::string method = "POST";
    std::map<std::string, std::string> headers;
    std::string body;
};

// Sends a request and calls the completion once, on any thread, with the HTTP status (0
// without a response) or the error.
using QuickActionSender = std::function<void(const QuickActionRequest& request,
                                             std::function<void(long status, NSErrorPtr error)> completion)>;

// The app's URL loading (a session of the default configuration), following no redirect.
QuickActionSender defaultQuickActionSender();
