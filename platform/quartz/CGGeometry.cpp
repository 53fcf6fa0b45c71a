#include "platform/quartz/CGGeometry.h"

#include <cstdio>

namespace {
std::string number(CGFloat value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}
}  // namespace

std::string NSStringFromCGPoint(const CGPoint& p) {
    return "{" + number(p.x) + ", " + number(p.y) + "}";
}
std::string NSStringFromCGSize(const CGSize& s) {
    return "{" + number(s.width) + ", " + number(s.height) + "}";
}
std::string NSStringFromCGRect(const CGRect& r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}
