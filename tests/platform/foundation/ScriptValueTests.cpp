/*
 * Checks the helpers that read values handed over by scripts, and the base classes for errors,
 * exceptions and objects. The map readers look a key up and then judge the type, answering with an
 * empty result when the key is missing or the type is not accepted. Number conversion is tried at
 * the edges of several integer types, first from plain doubles, then from script values and last
 * through a map lookup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/foundation/ScriptValue.h"

namespace {

TEST(ScriptValue, MissingAndNullStayApart) {
    ScriptValue map = ScriptValue::parse(R"({"title": null, "count": 3, "ratio": 0.5, "on": true,
                                            "name": "home", "items": [1], "style": {}})");
    EXPECT_TRUE(script::hasKey(map, "title"));
    EXPECT_TRUE(script::isNullForKey(map, "title"));
    EXPECT_FALSE(script::hasKey(map, "absent"));
    // An absent key does not count as null: isNullForKey needs the key to be there, so a caller
    // can tell an explicit null from a value never given.
    EXPECT_FALSE(script::isNullForKey(map, "absent"));
    EXPECT_FALSE(script::stringForKey(map, "title").has_value());

    EXPECT_EQ(script::integerForKey(map, "count"), 3);
    EXPECT_EQ(script::integerForKey(map, "ratio"), 0);
    EXPECT_EQ(script::numberForKey(map, "ratio"), 0.5);
    EXPECT_EQ(script::boolForKey(map, "on"), true);
    EXPECT_EQ(script::boolForKey(map, "count"), true) << "numbers read as booleans";
    EXPECT_EQ(script::stringForKey(map, "name"), "home");
    EXPECT_FALSE(script::stringForKey(map, "count").has_value()) << "no conversion across types";
    EXPECT_NE(script::arrayForKey(map, "items"), nullptr);
    EXPECT_EQ(script::arrayForKey(map, "style"), nullptr);
    EXPECT_NE(script::dictionaryForKey(map, "style"), nullptr);
    EXPECT_EQ(script::valueForKey(ScriptValue::array(), "x"), nullptr) << "not a map";
}

TEST(ScriptValue, DescribesTypesForMessages) {
    struct Case {
        ScriptValue value;
        const char* phrase;
    } cases[] = {
        {ScriptValue(), "null"},
        {ScriptValue(ScriptValue::value_t::discarded), "nothing"},
        {true, "a boolean"},
        {3, "a number"},
        {-3, "a number"},
        {0.5, "a number"},
        {"x", "a string"},
        {ScriptValue::object(), "a map"},
        {ScriptValue::array(), "an array"},
        {ScriptValue::binary({1, 2}), "a value"},
    };
    // describeType answers with a C string, so EXPECT_STREQ is needed to compare characters;
    // EXPECT_EQ would compare addresses.
    for (const auto& c : cases) EXPECT_STREQ(script::describeType(c.value), c.phrase) << c.value.dump();
}

// Every script number that becomes an integer goes through one conversion: the fraction is
// dropped, and what the type cannot hold (or what is not finite) is refused, never cast.
TEST(ScriptValue, NumbersBecomeIntegersOnlyWithinTheirType) {
    const double inf = std::numeric_limits<double>::infinity();
    // Each row lists the result per target type, with nullopt for a refusal. The fraction goes
    // before the range is judged: -0.5 becomes 0 and fits an unsigned, while -2.9 becomes -2 and
    // does not. The upper limit of a 64-bit long needs care, because 2^63 - 1 has no exact double
    // and rounds up to 2^63; the largest double that fits is 2^63 - 1024, or 9223372036854774784.
    struct Case {
        double number;
        std::optional<long> asLong;
        std::optional<unsigned> asUnsigned;
        std::optional<int8_t> asByte;
    } cases[] = {
        {0, 0, 0u, 0},
        {2.9, 2, 2u, 2},
        {-2.9, -2, std::nullopt, -2},
        {-0.5, 0, 0u, 0},
        {127, 127, 127u, 127},
        {128, 128, 128u, std::nullopt},
        {-128, -128, std::nullopt, -128},
        {-129, -129, std::nullopt, std::nullopt},
        {4294967295.0, 4294967295L, 4294967295u, std::nullopt},
        {4294967296.0, 4294967296L, std::nullopt, std::nullopt},
        {9223372036854774784.0, 9223372036854774784L, std::nullopt, std::nullopt},  // below 2^63
        {9223372036854775808.0, std::nullopt, std::nullopt, std::nullopt},          // 2^63
        {-9223372036854775808.0, std::numeric_limits<long>::min(), std::nullopt, std::nullopt},
        {1e300, std::nullopt, std::nullopt, std::nullopt},
        {-1e300, std::nullopt, std::nullopt, std::nullopt},
        {inf, std::nullopt, std::nullopt, std::nullopt},
        {-inf, std::nullopt, std::nullopt, std::nullopt},
        {std::nan(""), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(script::integerFromNumber<long>(c.number), c.asLong) << c.number;
        EXPECT_EQ(script::integerFromNumber<unsigned>(c.number), c.asUnsigned) << c.number;
        EXPECT_EQ(script::integerFromNumber<int8_t>(c.number), c.asByte) << c.number;
    }
    // This is 2^64 - 2048, the largest double below 2^64, so the two lines stand on either side of
    // the uint64_t limit.
    EXPECT_EQ(script::integerFromNumber<uint64_t>(18446744073709549568.0), 18446744073709549568ull);
    EXPECT_EQ(script::integerFromNumber<uint64_t>(18446744073709551616.0), std::nullopt) << "2^64";

    // Values keep integers exact and refuse what is not a number at all.
    EXPECT_EQ(script::integerFromValue<int>(ScriptValue(-7)), -7);
    EXPECT_EQ(script::integerFromValue<unsigned>(ScriptValue(-7)), std::nullopt);
    // 2^63 is one more than int64_t can hold but fits uint64_t, so the same stored value is
    // refused here and comes back exact in the next line.
    EXPECT_EQ(script::integerFromValue<int64_t>(ScriptValue(uint64_t(1) << 63)), std::nullopt);
    EXPECT_EQ(script::integerFromValue<uint64_t>(ScriptValue(uint64_t(1) << 63)), uint64_t(1) << 63);
    EXPECT_EQ(script::integerFromValue<int>(ScriptValue(1e300)), std::nullopt);
    EXPECT_EQ(script::integerFromValue<int>(ScriptValue("3")), std::nullopt);
    // The tolerance runs one way: boolForKey takes a number, but a boolean does not become an
    // integer.
    EXPECT_EQ(script::integerFromValue<int>(ScriptValue(true)), std::nullopt);
    EXPECT_EQ(script::integerFromValue<int>(ScriptValue()), std::nullopt);
    EXPECT_EQ(script::integerForKey({{"tag", 1e300}}, "tag"), std::nullopt);
    EXPECT_EQ(script::integerForKey({{"tag", -3.7}}, "tag"), -3);
}

TEST(NSError, LocalizedDescriptionFallsBackToReasonThenDomainAndCode) {
    EXPECT_EQ(NSError("d", 1, {{NSLocalizedDescriptionKey, "Broken"}}).localizedDescription(), "Broken");
    NSError withReason("d", 1, {{NSLocalizedFailureReasonErrorKey, "No such file"}});
    // Only the presence of the reason is checked, which leaves the description free to put other
    // words around it.
    EXPECT_NE(withReason.localizedDescription().find("No such file"), std::string::npos);
    EXPECT_EQ(withReason.localizedFailureReason(), "No such file");
    std::string generic = NSError("com.example", 42).localizedDescription();
    EXPECT_NE(generic.find("com.example error 42"), std::string::npos);
}

TEST(NSException, CarriesNameAndReason) {
    try {
        NSException::raise("UnknownControllerType", "Unknown type Foo");
        // Reached only if raise returns. Without it the test would pass when nothing was thrown.
        FAIL();
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), "UnknownControllerType");
        EXPECT_EQ(e.reason(), "Unknown type Foo");
    }
}

struct SampleView : NSObject {};

TEST(NSObject, ReportsItsRunTimeClassName) {
    // Holding the view through a base pointer shows that the name comes from the object and not
    // from the pointer's type. The name is searched for rather than compared, so a namespace in
    // front of it does no harm.
    std::shared_ptr<NSObject> view = std::make_shared<SampleView>();
    EXPECT_NE(view->className().find("SampleView"), std::string::npos);
    EXPECT_NE(std::dynamic_pointer_cast<SampleView>(view), nullptr);
}

}  // namespace
