/*
 * Checks how two dotted version strings are ordered and what callers see of that order. A table of
 * pairs runs through both the static string comparison and the compare method of parsed objects,
 * so the two must agree. The second test then checks that the predicates and the choice of the
 * larger version follow from that order, once on SemVer objects and once through the string
 * helpers in NSStringSemVer.
 */
#include <gtest/gtest.h>

#include "app/Utilities/SemVer/NSString+SemVer.h"
#include "app/Utilities/SemVer/SemVer.h"

TEST(SemVer, VersionsOrderByNumberAndEmptyOrInvalidOnesNeverWin) {
    struct Case {
        const char* v1;
        const char* v2;
        NSComparisonResult expected;
    };
    // The invalid rows are not symmetric: "1.2" against "1.2.0" is ascending both ways round. The
    // comparison is therefore no strict ordering once invalid versions are mixed in, and sorting
    // such a list by it would be unreliable.
    const Case cases[] = {
        {"1.2.3", "1.10.0", NSOrderedAscending},  // numbers, not texts
        {"1.10.0", "1.2.3", NSOrderedDescending},
        {"1.2.3", "1.2.3", NSOrderedSame},
        {"1.2.3.4", "1.2.3", NSOrderedDescending},  // more components win a tie
        {"1.2.3", "1.2.3.4", NSOrderedAscending},
        {"1.2.3.x", "1.2.3.0", NSOrderedSame},  // components after the third count by their leading integer
        {"1..3", "1.0.3", NSOrderedSame},       // an empty component is valid and counts as 0
        {"1..3", "1.0.2", NSOrderedDescending},
        {"1.2", "1.2.0", NSOrderedAscending},  // two components: invalid
        {"1.2.0", "1.2", NSOrderedAscending},  // invalid on either side prefers version 2
        {"1.2.x", "1.0.0", NSOrderedAscending},
        {"1.0.0", "1.2.x", NSOrderedAscending},
        {"", "1.0.0", NSOrderedAscending},
        {"1.0.0", "", NSOrderedAscending},
        {"", "", NSOrderedAscending},
        {"99999999999999999999.0.0", "1.0.0", NSOrderedDescending},  // saturates, never wraps
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SemVer::compareVersionStrings(c.v1, c.v2), c.expected)
            << "'" << c.v1 << "' vs '" << c.v2 << "'";
        EXPECT_EQ(SemVer(c.v1).compare(SemVer(c.v2)), c.expected) << c.v1 << " vs " << c.v2;
    }
}

TEST(SemVer, PredicatesAndTheLargerVersionFollowTheOrder) {
    SemVer older("1.2.3"), newer("1.10.0"), same("1.2.3"), invalid("1.2");
    EXPECT_TRUE(newer.isGreaterThan(older));
    EXPECT_FALSE(older.isGreaterThan(newer));
    EXPECT_TRUE(older.isGreaterThanOrEqualTo(same));
    EXPECT_TRUE(older.isLessThan(newer));
    EXPECT_TRUE(older.isLessThanOrEqualTo(same));
    EXPECT_TRUE(older.isEqualTo(same));
    EXPECT_TRUE(older.isNotEqualTo(newer));
    // Both directions are false because a comparison with an invalid side gives ascending,
    // whichever side it is.
    EXPECT_FALSE(invalid.isGreaterThan(older));
    EXPECT_FALSE(older.isGreaterThan(invalid));  // an invalid version is never beaten either
    EXPECT_EQ(older.largerVersionComparedTo(newer).versionString(), "1.10.0");
    EXPECT_EQ(newer.largerVersionComparedTo(older).versionString(), "1.10.0");
    // A missing version string reads back as empty text.
    EXPECT_EQ(SemVer(std::nullopt).description(), "");

    EXPECT_TRUE(NSStringSemVer::isGreaterThan("1.10.0", "1.2.3"));
    EXPECT_FALSE(NSStringSemVer::isGreaterThan("1.2.3", "1.2.3"));
    EXPECT_TRUE(NSStringSemVer::isGreaterThanOrEqualTo("1.2.3", "1.2.3"));
    EXPECT_TRUE(NSStringSemVer::isLessThan("1.2.3", "1.2.3.4"));
    EXPECT_TRUE(NSStringSemVer::isLessThanOrEqualTo("1..3", "1.0.3"));
    EXPECT_TRUE(NSStringSemVer::isEqualTo("1..3", "1.0.3"));
    EXPECT_TRUE(NSStringSemVer::isNotEqualTo("1.2.3", "1.2.4"));
    EXPECT_EQ(NSStringSemVer::largerVersionComparedTo("2.0.0", "1.9.9"), "2.0.0");
    // "1.2" has two components, so the comparison is ascending and the second argument is
    // returned.
    EXPECT_EQ(NSStringSemVer::largerVersionComparedTo("1.2", "1.0.0"), "1.0.0");
}
