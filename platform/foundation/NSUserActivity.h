#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ScriptValue.h"

// Something the user was doing that the system hands to the app to continue: a web page
// opened as a universal link (type "NSUserActivityTypeBrowsingWeb" with its URL), a search
// result, a handed-off task.
struct NSUserActivity {
    std::string activityType;
    std::optional<std::string> webpageURL;
    ScriptValue userInfo = ScriptValue::object();
};
using NSUserActivityPtr = std::shared_ptr<const NSUserActivity>;
