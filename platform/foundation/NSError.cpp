/*
 * Turns an error's user info into text, trying the most specific entry first.
 */
#include "platform/foundation/NSError.h"

namespace {
std::string stringForKey(const nlohmann::json& info, const char* key) {
    // The user info can be any JSON value. One that is not an object, or an entry that is not a
    // string, counts as missing, so describing an error does not throw a type error.
    if (!info.is_object()) return {};
    auto it = info.find(key);
    return it != info.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::string NSError::localizedDescription() const {
    std::string description = stringForKey(userInfo_, NSLocalizedDescriptionKey);
    if (!description.empty()) return description;
    std::string reason = stringForKey(userInfo_, NSLocalizedFailureReasonErrorKey);
    if (!reason.empty()) return "The operation couldn\u2019t be completed. " + reason;
    return "The operation couldn\u2019t be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
}

std::string NSError::localizedFailureReason() const {
    return stringForKey(userInfo_, NSLocalizedFailureReasonErrorKey);
}
