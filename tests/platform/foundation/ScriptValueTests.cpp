#include <gtest/gtest.h>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

namespace {

TEST(ScriptValue, MissingAndNullStayApart) {
    ScriptValue map = ScriptValue::parse(R"({"title": null, "count": 3, "ratio": 0.5, "on": true,
                                            "name": "home", "items": [1], "style": {}})");
    EXPECT_TRUE(script::hasKey(map, "title"));
    EXPECT_TRUE(script::isNullForKey(map, "title"));
    EXPECT_FALSE(script::hasKey(map, "absent"));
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
    for (const auto& c : cases) EXPECT_STREQ(script::describeType(c.value), c.phrase) << c.value.dump();
}

TEST(NSError, LocalizedDescriptionFallsBackToReasonThenDomainAndCode) {
    EXPECT_EQ(NSError("d", 1, {{NSLocalizedDescriptionKey, "Broken"}}).localizedDescription(), "Broken");
    NSError withReason("d", 1, {{NSLocalizedFailureReasonErrorKey, "No such file"}});
    EXPECT_NE(withReason.localizedDescription().find("No such file"), std::string::npos);
    EXPECT_EQ(withReason.localizedFailureReason(), "No such file");
    std::string generic = NSError("com.example", 42).localizedDescription();
    EXPECT_NE(generic.find("com.example error 42"), std::string::npos);
}

TEST(NSException, CarriesNameAndReason) {
    try {
        NSException::raise("UnknownControllerType", "Unknown type Foo");
        FAIL();
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), "UnknownControllerType");
        EXPECT_EQ(e.reason(), "Unknown type Foo");
    }
}

struct SampleView : NSObject {};

TEST(NSObject, ReportsItsRunTimeClassName) {
    std::shared_ptr<NSObject> view = std::make_shared<SampleView>();
    EXPECT_NE(view->className().find("SampleView"), std::string::npos);
    EXPECT_NE(std::dynamic_pointer_cast<SampleView>(view), nullptr);
}

}  // namespace
