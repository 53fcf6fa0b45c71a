#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"

namespace {

// The defaults tests read these through stored values; here the text edge cases.
TEST(NSStringValues, ReadTheLeadingNumberOrFlagAfterAnyWhiteSpace) {
    struct Case {
        std::string text;
        bool flag;
        long integer;
        double real;
    } cases[] = {
        {"\t\r\n yes", true, 0, 0},
        {"  -0001.5", true, -1, -1.5},
        {"+-+9", true, 0, 0},
        {"000", false, 0, 0},
        {"0x1F", false, 0, 0},
        {"1e3 units", true, 1, 1000},
        {"-9223372036854775809", true, std::numeric_limits<long>::min(), -9223372036854775809.0},
        {"Never", false, 0, 0},
        {"\v", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NSStringExtensionMethods::boolValue(c.text), c.flag);
        EXPECT_EQ(NSStringExtensionMethods::integerValue(c.text), c.integer);
        EXPECT_DOUBLE_EQ(NSStringExtensionMethods::doubleValue(c.text), c.real);
    }
}

}  // namespace
