/*
 * Formats a 2D affine transform as bracketed text, with %g for each number.
 */
#include "platform/quartz/CGAffineTransform.h"

#include <cstdio>

std::string NSStringFromCGAffineTransform(const CGAffineTransform& t) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "[%g, %g, %g, %g, %g, %g]", t.a, t.b, t.c, t.d, t.tx, t.ty);
    return buffer;
}
