/*
 * Pins the text forms that the push helpers give to dates, device tokens and notification
 * payloads. The date test formats a moment in a chosen zone, compares the text and parses it back,
 * under a global locale that would put commas into plain numbers. The other tests hand small
 * values straight to the static helpers and need no script host.
 */
#include <gtest/gtest.h>

#include <locale>

#include "services/Push/PshParser.h"
#include "services/Push/PshUtils.h"
#include "support/ScopedEnvironmentVariable.h"

namespace {

// A locale whose numbers group thousands with a comma, as a user's settings might.
struct GroupingPunctuation : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The character with value 3 asks for groups of three digits, so a stream using this locale
    // writes 2024 as 2,024.
    std::string do_grouping() const override { return "\3"; }
};

TEST(PushFormats, DatesUseTheDeviceZoneAndPlainDigitsWhateverTheLocale) {
    ScopedEnvironmentVariable zone("TZ", "UTC");
    auto previous = std::locale::global(std::locale(std::locale::classic(), new GroupingPunctuation));
    const struct {
        const char* zone;
        // Seconds since 1970 in UTC: 1709285400 is 09:30 on 1 March 2024, which Kolkata, at
        // +05:30, shows as 15:00.
        double seconds;
        const char* text;
    } cases[] = {
        {"UTC", 1709285400.5, "2024-03-01T09:30:00.500Z"},
        {"Asia/Kolkata", 1709285400.0, "2024-03-01T15:00:00.000+05:30"},
        {"America/St_Johns", 1709285400.999, "2024-03-01T06:00:00.999-03:30"},
        {"Europe/Paris", 1719826200.0, "2024-07-01T11:30:00.000+02:00"},  // summer time
    };
    for (const auto& c : cases) {
        zone.set(c.zone);
        EXPECT_EQ(PshParser::formatDate(NSDate(c.seconds)), c.text) << c.zone;
        auto back = PshParser::parseDate(c.text);
        ASSERT_TRUE(back) << c.text;
        // The text keeps three decimals and a double can't hold .999 exactly, so half a
        // millisecond is allowed.
        EXPECT_NEAR(back->timeIntervalSince1970(), c.seconds, 0.0005) << c.text;
    }
    std::locale::global(previous);
    // In order: empty, no time, no milliseconds, month 13, an offset without its colon, and text
    // left over after the Z.
    for (const char* bad : {"", "2024-03-01", "2024-03-01T09:30:00Z", "2024-13-01T09:30:00.000Z",
                            "2024-03-01T09:30:00.000+0530", "2024-03-01T09:30:00.000Zulu"})
        EXPECT_FALSE(PshParser::parseDate(bad)) << bad;
}

TEST(PushFormats, TokensAreTwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(PshUtils::deviceTokenToString(NSData()), "");
    EXPECT_EQ(PshUtils::deviceTokenToString(NSData(std::vector<uint8_t>{0x0a, 0xff})), "0aff");
    EXPECT_EQ(PshUtils::deviceTokenToString(NSData(std::vector<uint8_t>{0x00, 0x01, 0xab, 0x10})),
              "0001ab10");
}

TEST(PushFormats, ANotificationWithoutDateOrUserInfoHasNullFieldsAndNoDate) {
    UNNotificationContent content;
    auto request = UNNotificationRequest::requestWithIdentifier("x", content, nullptr);
    auto payload =
        PshParser::parseNotification(std::make_shared<UNNotification>(UNNotification{request, std::nullopt}));
    // The missing date leaves its key out, while the unset texts keep their keys with null.
    EXPECT_EQ(payload, ScriptValue({{"identifier", "x"},
                                    {"title", nullptr},
                                    {"body", nullptr},
                                    {"category", nullptr},
                                    {"thread", nullptr}}));
    // The payload's own identifier wins: "KEY" doesn't appear in the result.
    EXPECT_EQ(PshParser::parseNotificationUserInfo({{"identifier", "mine"}, {"a", 1}}, "KEY"),
              ScriptValue({{"identifier", "mine"}, {"a", 1}}));
}

}  // namespace
