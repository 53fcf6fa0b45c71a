/*
 * Calls objects and classes that may be absent, found by name at run time. The send functions give
 * no value when the receiver or selector is missing, and isYes and objectOf turn that into false
 * or null.
 */
#include "app/OptionalComponents.h"

namespace OptionalComponents {

std::optional<std::any> sendIfAnswered(const NSRuntimeObjectPtr& receiver, const std::string& selector,
                                       const std::vector<std::any>& arguments) {
    if (!receiver || !receiver->respondsToSelector(selector))
        return std::nullopt;
    return receiver->performSelector(selector, arguments);
}

std::optional<std::any> sendToClassIfAnswered(const std::string& className, const std::string& selector,
                                              const std::vector<std::any>& arguments) {
    // An unknown class name gives null, which sendIfAnswered already handles.
    return sendIfAnswered(NSClassFromString(className), selector, arguments);
}

bool isYes(const std::optional<std::any>& answer) {
    if (!answer)
        return false;
    // The pointer form of any_cast gives null on another type and does not throw, so an int 1 is
    // not a yes.
    const bool* yes = std::any_cast<bool>(&*answer);
    return yes && *yes;
}

NSRuntimeObjectPtr objectOf(const std::optional<std::any>& answer) {
    if (!answer)
        return nullptr;
    const NSRuntimeObjectPtr* object = std::any_cast<NSRuntimeObjectPtr>(&*answer);
    return object ? *object : nullptr;
}

}  // namespace OptionalComponents
