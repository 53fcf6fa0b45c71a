/*
 * Boxes a rectangle as a shared object and describes it as text.
 */
#include "platform/uikit/NSValue.h"

std::shared_ptr<NSValue> NSValue::valueWithCGRect(CGRect rect) {
    return createShared<NSValue>(rect);
}

std::string NSValue::description() const {
    return "NSRect: " + NSStringFromCGRect(rect_);
}
