/*
 * Checks how text is read as a flag, an integer, a real number or a hex digit when it isn't neatly
 * formed. One table feeds the same text to the three value readers, so their differences stand
 * side by side.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"

namespace {

// The defaults tests read these through stored values; here the text edge cases.
TEST(NSStringValues, ReadTheLeadingNumberOrFlagAfterAnyWhiteSpace) {
    // "1e3 units" shows the readers parting: the integer stops at the "e" and gives 1, the real
    // number takes the exponent and gives 1000. "0x1F" stops after its zero. One below the
    // smallest long is held at that smallest value instead of wrapping round.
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

// The characters on either side of each digit range, where an off-by-one would read a digit.
TEST(NSStringValues, HexDigitsAreTheTwentyTwoCharactersOfBase16) {
    // "/" and ":" enclose the digits, "@" and "G" the upper-case letters, "`" and "g" the
    // lower-case ones. The last value is negative where char is signed, so it must not be used as
    // a table index directly.
    const std::pair<char, int> cases[] = {{'0', 0},  {'9', 9},  {'a', 10},  {'f', 15},   {'A', 10},
                                          {'F', 15}, {'/', -1}, {':', -1},  {'`', -1},   {'g', -1},
                                          {'@', -1}, {'G', -1}, {'\0', -1}, {'\xff', -1}};
    for (auto [c, value] : cases) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(NSStringExtensionMethods::hexDigitValue(c), value);
    }
}

}  // namespace
