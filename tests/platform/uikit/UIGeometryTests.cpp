/*
 * Pins the text form of edge insets and offsets: braces, field order, and whole numbers without
 * decimals.
 */
#include <gtest/gtest.h>

#include "platform/uikit/UIGeometry.h"

namespace {

TEST(UIGeometry, InsetsAndOffsetsWriteThemselvesInFieldOrder) {
    EXPECT_EQ(NSStringFromUIEdgeInsets({1, 2.5, 3, -4}), "{1, 2.5, 3, -4}");
    EXPECT_EQ(NSStringFromUIEdgeInsets(UIEdgeInsetsZero), "{0, 0, 0, 0}");
    EXPECT_EQ(NSStringFromUIOffset({-8, 0.5}), "{-8, 0.5}");
}

}  // namespace
