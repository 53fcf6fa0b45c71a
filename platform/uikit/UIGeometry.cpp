#include "platform/uikit/UIGeometry.h"

#include <cstdio>

namespace {
std::string number(CGFloat value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
}  // namespace

std::string NSStringFromUIEdgeInsets(const UIEdgeInsets& insets) {
    return "{" + number(insets.top) + ", " + number(insets.left) + ", " + number(insets.bottom) + ", " +
           number(insets.right) + "}";
}

std::string NSStringFromUIOffset(const UIOffset& offset) {
    return "{" + number(offset.horizontal) + ", " + number(offset.vertical) + "}";
}
