/*
 * Checks how JSON text becomes a storage configuration and what is reported when it can't. The
 * success cases compare decoded values and defaults; the failure cases compare whole log messages,
 * including the path to the faulty value. The decoder returns an empty result on failure and
 * describes the cause through an optional error argument, which configurationDecodingLogMessage
 * turns into text.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/SharedStorage/SharedStorageConfiguration.h"

namespace {

// Holds an app id, a rule, a flag that differs from the default and an unknown key with an array
// value, which must not disturb the decoding.
const char* const kFullConfiguration = R"({
  "version": 7, "is_enabled": false, "unknown": [1, 2],
  "app_ids": [{"shared_storage_id": "A", "application_id": "com.maker.a", "scheme": "appa"}],
  "rules": [{"key": "color", "app1": "A", "app2": "*", "relation": "<->"}]
})";

TEST(ConfigurationDecoding, DecodesEveryFieldAndIgnoresOtherKeys) {
    NSErrorPtr error;
    auto decoded = decodeConfiguration(kFullConfiguration, &error);
    // The message is evaluated only when the assertion fails, so the null error of a successful
    // decoding isn't dereferenced here.
    ASSERT_TRUE(decoded) << configurationDecodingLogMessage(*error);
    EXPECT_FALSE(error);
    // The values stand in the order version, app ids, rules, enabled flag; the text "<->" decodes
    // to mutualOptional.
    Configuration expected{
        7, {{"A", "com.maker.a", "appa"}}, {{"color", "A", "*", StorageRelationType::mutualOptional}}, false};
    EXPECT_EQ(*decoded, expected);
    EXPECT_FALSE(expected.isEnabled());
}

TEST(ConfigurationDecoding, EnabledUnlessTheFlagSaysFalse) {
    struct Case {
        // Text placed just before the closing brace, hence its leading comma. The empty text
        // leaves the key out, and an explicit null counts the same as a missing key.
        const char* flag;
        bool enabled;
    } cases[] = {{"", true},
                 {R"(, "is_enabled": true)", true},
                 {R"(, "is_enabled": null)", true},
                 {R"(, "is_enabled": false)", false}};
    for (const auto& c : cases) {
        // The error argument may be null when the caller doesn't need the cause.
        auto decoded = decodeConfiguration(
            std::string(R"({"version": 1, "app_ids": [], "rules": [])") + c.flag + "}", nullptr);
        ASSERT_TRUE(decoded) << c.flag;
        EXPECT_EQ(decoded->isEnabled(), c.enabled) << c.flag;
    }
}

// Relation to text and back must give the same relation, so two relations can't share a text. An
// unknown text such as "<-" gives an empty result, not a default.
TEST(ConfigurationDecoding, RelationsRoundTripTheirRawTexts) {
    for (auto relation :
         {StorageRelationType::optional, StorageRelationType::mandatory, StorageRelationType::mutualOptional,
          StorageRelationType::mutualMandatory, StorageRelationType::noImplication}) {
        EXPECT_EQ(storageRelationTypeWithRawValue(rawValue(relation)), relation) << rawValue(relation);
    }
    EXPECT_FALSE(storageRelationTypeWithRawValue("<-"));
}

// The path in a message leads to the faulty value, as in app_ids[0].shared_storage_id. For a
// missing key it stops at the object that lacks it: app2 is reported at rules[0]. The first
// failing value ends the decoding with one error.
TEST(ConfigurationDecoding, EachFailureGivesItsMessage) {
    // Closes the messages for wrong types and for corrupted data, which covers broken JSON, bytes
    // that aren't UTF-8, unknown relations and numbers that don't fit.
    const std::string typeDescription = "The data couldn't be read because it isn't in the correct format.";
    // Closes the messages for a required key that is absent and for null where a value is
    // required.
    const std::string missingDescription = "The data couldn't be read because it is missing.";
    struct Case {
        const char* json;
        std::string message;
    } cases[] = {
        // a value of the wrong type
        {R"({"version": "7", "app_ids": [], "rules": []})",
         "error Int64, value at version: Expected to decode Int64 but found a string instead. and ERROR: " +
             typeDescription},
        {R"({"version": 7, "app_ids": {}, "rules": []})",
         "error Array, value at app_ids: Expected to decode Array but found a map instead. and ERROR: " +
             typeDescription},
        {R"({"version": 7, "app_ids": [{"shared_storage_id": 1, "application_id": "x", "scheme": "s"}], "rules": []})",
         "error String, value at app_ids[0].shared_storage_id: Expected to decode String but found a number "
         "instead. and ERROR: " +
             typeDescription},
        {R"({"version": 7, "app_ids": [], "rules": [], "is_enabled": "no"})",
         "error Bool, value at is_enabled: Expected to decode Bool but found a string instead. and ERROR: " +
             typeDescription},
        {R"([1, 2])",
         "error Configuration, value at the top level: Expected to decode Configuration but found an array "
         "instead. and ERROR: " +
             typeDescription},
        // null where a value is required
        {R"({"version": null, "app_ids": [], "rules": []})",
         "error Int64, value at version: Expected Int64 value but found null instead. and ERROR: " +
             missingDescription},
        {R"({"version": 1, "app_ids": [null], "rules": []})",
         "error AppId, value at app_ids[0]: Expected AppId value but found null instead. and ERROR: " +
             missingDescription},
        // a required key missing
        {R"({"version": 1, "rules": []})",
         "error app_ids, value at the top level: No value associated with key \"app_ids\". and ERROR: " +
             missingDescription},
        {R"({"version": 1, "app_ids": [], "rules": [{"key": "k", "app1": "A", "relation": "=>"}]})",
         "error app2, value at rules[0]: No value associated with key \"app2\". and ERROR: " +
             missingDescription},
        // corrupted data
        {R"({"version": 1, "app_ids": [)",
         "error at the top level: The given data was not valid JSON., and ERROR: " + typeDescription},
        {"{\"version\": 1, \"app_ids\": [], \"rules\": [], \"x\": \"\xff\"}",
         "error at the top level: The given data was not valid JSON., and ERROR: " + typeDescription},
        {R"({"version": 1, "app_ids": [], "rules": [{"key": "k", "app1": "A", "app2": "B", "relation": "<="}]})",
         "error at rules[0].relation: Cannot initialize StorageRelationType from invalid String value <=, "
         "and "
         "ERROR: " +
             typeDescription},
        {R"({"version": 1.5, "app_ids": [], "rules": []})",
         "error at version: Parsed JSON number <1.5> does not fit in Int64., and ERROR: " + typeDescription},
        {R"({"version": 9223372036854775808, "app_ids": [], "rules": []})",
         "error at version: Parsed JSON number <9223372036854775808> does not fit in Int64., and ERROR: " +
             typeDescription},
        {R"({"version": 1e300, "app_ids": [], "rules": []})",
         "error at version: Parsed JSON number <1e+300> does not fit in Int64., and ERROR: " +
             typeDescription},
    };
    for (const auto& c : cases) {
        // A new pointer for each case, so an error left from the case before can't satisfy the
        // checks.
        NSErrorPtr error;
        EXPECT_FALSE(decodeConfiguration(c.json, &error)) << c.json;
        ASSERT_TRUE(error) << c.json;
        EXPECT_EQ(error->domain(), ConfigurationDecodingErrorDomain);
        // The whole text is compared, so a change in punctuation fails too: corrupted data has a
        // comma before "and ERROR", while the other kinds have none.
        EXPECT_EQ(configurationDecodingLogMessage(*error), c.message) << c.json;
    }
}

// What counts is the value, not the notation: 4.0 is accepted as 4, while 1.5 is refused in the
// failure cases. The largest Int64 must come through exactly, and one more is refused. A detour
// through double would round 9223372036854775807 up to that refused number.
TEST(ConfigurationDecoding, WholeNumbersDecodeAsVersionsInAnyNotation) {
    // The list needs pairs of one type, so the small versions are written as int64_t to match
    // INT64_MAX.
    for (auto [json, version] : {std::pair{"-3", int64_t{-3}}, std::pair{"4.0", int64_t{4}},
                                 std::pair{"9223372036854775807", INT64_MAX}}) {
        // The version comes last here, so each number's text can be put in before the closing
        // brace. It also shows that the order of the keys doesn't matter.
        auto decoded = decodeConfiguration(
            std::string(R"({"app_ids": [], "rules": [], "version": )") + json + "}", nullptr);
        ASSERT_TRUE(decoded) << json;
        EXPECT_EQ(decoded->version, version);
    }
}

}  // namespace
