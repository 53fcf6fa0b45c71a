/*
 * Checks that property list values survive conversion to and from JSON and serialization to binary
 * and XML, and that what cannot be represented or parsed is refused with an error. Several tests
 * share one sample value; the round trips write it, read it back and compare the result with a
 * freshly built copy. Damaged input comes from cutting good output short or from assembling binary
 * lists byte by byte, which makes loops, bad references and extreme nesting possible. The last
 * tests cover base64 and ISO 8601 text, the forms that data and dates take in JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/PlistValue.h"
#include "support/TempDirectory.h"

namespace {

// Several entries probe places where a conversion could lose something. The integer is -(2^53 +
// 1), which a double would round to -9007199254740992; the text mixes a non-ASCII letter with
// characters that XML must escape; the date carries a quarter second. Each call builds a new
// value, so a test may change its copy.
PlistValue everyKind() {
    return PlistDictionary{
        {"text", "h\u00e9llo <&> \"quoted\""},
        {"empty", ""},
        {"integer", int64_t{-9007199254740993}},
        {"real", 0.1},
        {"yes", true},
        {"no", false},
        {"date", NSDate(1704164645.25)},
        {"data", NSData(std::vector<uint8_t>{0, 1, 0xfe, 0xff})},
        {"array", PlistArray{1, "two", PlistArray{}, PlistDictionary{}}},
        {"nested", PlistDictionary{{"inner", PlistDictionary{{"deep", 3}}}}},
    };
}

TEST(PlistValue, ConvertsToJSON) {
    nlohmann::json json = everyKind().toJSON();
    EXPECT_EQ(json["text"], "h\u00e9llo <&> \"quoted\"");
    EXPECT_EQ(json["integer"], int64_t{-9007199254740993});
    EXPECT_TRUE(json["integer"].is_number_integer());
    EXPECT_EQ(json["real"], 0.1);
    EXPECT_EQ(json["yes"], true);
    EXPECT_EQ(json["date"], "2024-01-02T03:04:05.250Z") << "dates become ISO 8601 text in UTC";
    EXPECT_EQ(json["data"], "AAH+/w==") << "data becomes base64";
    EXPECT_EQ(json["array"], nlohmann::json::parse(R"([1, "two", [], {}])"));
    EXPECT_EQ(json["nested"]["inner"]["deep"], 3);
}

TEST(PlistValue, ConvertsFromJSON) {
    auto value = PlistValue::fromJSON(nlohmann::json::parse(
        R"({"s": "2024-01-02T03:04:05Z", "i": 42, "r": 2.5, "b": false, "a": [1, [true]], "o": {"k": "v"},
            "big": 18446744073709551615})"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->valueForKey("s")->string() ? *value->valueForKey("s")->string() : "",
              "2024-01-02T03:04:05Z")
        << "a text stays a text, even one that looks like a date";
    EXPECT_EQ(value->valueForKey("i")->integer(), 42);
    EXPECT_TRUE(value->valueForKey("r")->isReal());
    EXPECT_EQ(value->valueForKey("b")->boolean(), false);
    EXPECT_EQ(*value->valueForKey("a"), PlistValue(PlistArray{1, PlistArray{true}}));
    EXPECT_EQ(*value->valueForKey("o"), PlistValue(PlistDictionary{{"k", "v"}}));
    // 18446744073709551615 is 2^64 - 1, above the int64_t maximum of 2^63 - 1. It becomes a real,
    // at the cost of exactness, rather than wrapping round to a negative integer.
    EXPECT_TRUE(value->valueForKey("big")->isReal()) << "beyond the signed range";

    // Property lists have no null, so a single one, at the top or deep inside, refuses the whole
    // document.
    for (const char* withNull : {"null", R"({"a": null})", R"([1, null])", R"({"a": {"b": [null]}})"}) {
        EXPECT_FALSE(PlistValue::fromJSON(nlohmann::json::parse(withNull))) << withNull;
    }
}

TEST(PlistValue, TypedReadsAnswerOnlyTheirType) {
    PlistValue text("5");
    EXPECT_FALSE(text.integer());
    EXPECT_FALSE(text.number());
    EXPECT_EQ(PlistValue(3).number(), 3.0) << "number() takes integers too";
    EXPECT_FALSE(PlistValue(3.5).integer());
    EXPECT_FALSE(PlistValue(true).integer()) << "a boolean is not an integer";
    EXPECT_EQ(PlistValue("x").valueForKey("k"), nullptr);
    // Equality looks at the kind as well as the amount. The round-trip tests rely on this to
    // notice an integer that comes back as a real or a boolean.
    EXPECT_NE(PlistValue(1), PlistValue(1.0));
    EXPECT_NE(PlistValue(1), PlistValue(true));
}

TEST(NSPropertyListSerialization, RoundTripsEveryKindInBothFormats) {
    for (auto format : {NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0}) {
        SCOPED_TRACE(format);
        NSErrorPtr error;
        auto data = NSPropertyListSerialization::dataWithPropertyList(everyKind(), format, &error);
        ASSERT_TRUE(data) << (error ? error->localizedDescription() : "");
        NSPropertyListFormat read = NSPropertyListXMLFormat_v1_0;
        auto back = NSPropertyListSerialization::propertyListWithData(*data, &read, &error);
        ASSERT_TRUE(back);
        EXPECT_EQ(read, format);
        // Rebuilt on each pass because the XML pass changes the date: 1704164645.25 loses its .25
        // and reads back as 1704164645.
        auto expected = everyKind();
        if (format == NSPropertyListXMLFormat_v1_0) {
            // XML dates have whole seconds.
            (*expected.mutableDictionary())["date"] = NSDate(1704164645);
        }
        EXPECT_EQ(*back, expected) << back->toJSON().dump() << "\n" << expected.toJSON().dump();
    }
}

TEST(NSPropertyListSerialization, DatesBeforeTheReferenceDateKeepTheirFraction) {
    // Binary property lists count seconds from 2001-01-01, which is 978307200 in Unix time, so
    // this date is stored as -31622399.5. A fraction mishandled for negative numbers would show up
    // here.
    PlistValue date = NSDate(946684800.5);  // 2000-01-01T00:00:00.5Z
    auto data = NSPropertyListSerialization::dataWithPropertyList(date, NSPropertyListBinaryFormat_v1_0);
    ASSERT_TRUE(data);
    auto back = NSPropertyListSerialization::propertyListWithData(*data);
    ASSERT_TRUE(back && back->date());
    EXPECT_DOUBLE_EQ(back->date()->timeIntervalSince1970(), 946684800.5);
}

TEST(NSPropertyListSerialization, RefusesWhatTheFormatCannotHold) {
    NSErrorPtr error;
    EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(NSDate::distantFuture(),
                                                                   NSPropertyListBinaryFormat_v1_0, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSPropertyListWriteInvalidError);

    // Wrapping 600 times gives 601 arrays inside one another, more than the writer takes. The
    // moved-from variable is assigned again before its next use.
    PlistValue deep = PlistArray{};
    for (int i = 0; i < 600; ++i) {
        PlistArray wrapper;
        wrapper.push_back(std::move(deep));
        deep = PlistValue(std::move(wrapper));
    }
    EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(deep, NSPropertyListBinaryFormat_v1_0));

    // The library's texts end at NUL: such a text would come back cut short.
    for (auto& withNUL : {PlistValue(std::string("a\0b", 3)),
                          PlistValue(PlistDictionary{{std::string("nul\0key", 7), PlistValue("v")}})}) {
        // Cleared so that each pass proves its own refusal set an error. Both texts are built with
        // an explicit length, 3 and 7, because construction from a bare literal would stop at the
        // NUL.
        error.reset();
        EXPECT_FALSE(NSPropertyListSerialization::dataWithPropertyList(
            withNUL, NSPropertyListBinaryFormat_v1_0, &error));
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find("NUL"), std::string::npos)
            << error->localizedDescription();
    }
}

// Whatever is written reads back: the deepest nesting the writer takes is one the reader
// takes too, in both formats.
TEST(NSPropertyListSerialization, WhatIsWrittenReadsBackAtTheNestingLimit) {
    // The counters guard the test itself. Two depths in two formats make four attempts; if the
    // writer's limit moved away from these depths, one counter would stay at zero and the test
    // would fail instead of passing without touching the limit.
    int written = 0, refused = 0;
    for (int levels : {511, 512}) {
        PlistValue value = 1;
        for (int i = 0; i < levels; ++i) value = PlistValue(PlistDictionary{{"a", std::move(value)}});
        for (auto format : {NSPropertyListBinaryFormat_v1_0, NSPropertyListXMLFormat_v1_0}) {
            auto data = NSPropertyListSerialization::dataWithPropertyList(value, format);
            if (!data) {
                ++refused;
                continue;
            }
            ++written;
            auto read = NSPropertyListSerialization::propertyListWithData(*data);
            ASSERT_TRUE(read) << levels << " levels written but not read";
            EXPECT_TRUE(*read == value) << levels;
        }
    }
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
}

TEST(NSPropertyListSerialization, BadBytesAreAnErrorNotACrash) {
    auto good =
        NSPropertyListSerialization::dataWithPropertyList(everyKind(), NSPropertyListBinaryFormat_v1_0);
    auto xml = NSPropertyListSerialization::dataWithPropertyList(everyKind(), NSPropertyListXMLFormat_v1_0);
    ASSERT_TRUE(good && xml);
    // Keeps the first length bytes of a good serialization. A binary list is read from the 32-byte
    // trailer at its end, so losing just 3 bytes shifts the trailer's fields and makes its numbers
    // meaningless.
    auto cut = [](const NSData& data, size_t length) { return NSData(data.bytes().data(), length); };
    std::string deepXML = "<plist><array>";
    // With the opening array this makes 100001 unclosed levels. A parser that recursed for each
    // level without a limit could exhaust the stack before it met the missing end tags.
    for (int i = 0; i < 100000; ++i) deepXML += "<array>";
    struct Case {
        const char* name;
        NSData data;
    };
    std::vector<Case> cases = {
        {"empty", NSData()},
        {"garbage", NSData::dataWithString("garbage{]")},
        {"binary header only", NSData::dataWithString("bplist00")},
        {"binary cut in half", cut(*good, good->length() / 2)},
        {"binary without its trailer", cut(*good, good->length() - 3)},
        {"xml cut in half", cut(*xml, xml->length() / 2)},
        {"xml unclosed nesting", NSData::dataWithString(deepXML)},
    };
    for (const auto& test : cases) {
        NSErrorPtr error;
        EXPECT_FALSE(NSPropertyListSerialization::propertyListWithData(test.data, nullptr, &error))
            << test.name;
        ASSERT_TRUE(error) << test.name;
        EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
        EXPECT_EQ(error->code(), NSPropertyListReadCorruptError) << test.name;
    }
}

// A binary property list of the given objects (object 0 at the top), with 4-byte offsets
// and references.
NSData binaryPlist(const std::vector<std::vector<uint8_t>>& objects) {
    // Appends the low width bytes of the value, most significant first as the format requires: 13
    // with width 4 becomes 00 00 00 0d.
    auto put = [](std::vector<uint8_t>& out, uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    std::vector<uint8_t> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<uint64_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(bytes.size());
        bytes.insert(bytes.end(), object.begin(), object.end());
    }
    uint64_t table = bytes.size();
    for (uint64_t offset : offsets) put(bytes, offset, 4);
    // The trailer starts here: six zero bytes, the size of an offset, the size of a reference, the
    // object count, the index of the top object and the start of the table. The two sizes must
    // match the widths written above and in arrayOf.
    bytes.insert(bytes.end(), 6, 0);
    bytes.push_back(4);
    bytes.push_back(4);
    put(bytes, objects.size(), 8);
    put(bytes, 0, 8);
    put(bytes, table, 8);
    return NSData(std::move(bytes));
}

// An array (marker 0xA_) of references to the given objects.
std::vector<uint8_t> arrayOf(const std::vector<uint32_t>& references) {
    // The low half of the marker holds the count, so this works for up to 14 references; 15 there
    // announces a separate length. The references {1, 1} give a2 00 00 00 01 00 00 00 01.
    std::vector<uint8_t> object = {static_cast<uint8_t>(0xA0 | references.size())};
    for (uint32_t reference : references) {
        for (int i = 3; i >= 0; --i) object.push_back(static_cast<uint8_t>(reference >> (8 * i)));
    }
    return object;
}

TEST(NSPropertyListSerialization, RefusesCraftedBinaryStructuresQuickly) {
    std::vector<std::vector<uint8_t>> chain;
    for (uint32_t i = 0; i < 100000; ++i) chain.push_back(arrayOf({i + 1}));
    chain.push_back(arrayOf({}));
    std::vector<std::vector<uint8_t>> doubling;  // 2^60 paths through 61 objects
    // With 61 small objects and no loop, neither size nor depth gives this one away. A reader that
    // expanded each reference anew would reach the last array 2^60 times.
    for (uint32_t i = 0; i < 60; ++i) doubling.push_back(arrayOf({i + 1, i + 1}));
    doubling.push_back(arrayOf({}));
    struct Case {
        const char* name;
        NSData data;
    };
    std::vector<Case> cases = {
        {"nested 100000 deep", binaryPlist(chain)},
        {"each level twice", binaryPlist(doubling)},
        {"an array holding itself", binaryPlist({arrayOf({0})})},
        {"a cycle of two", binaryPlist({arrayOf({1}), arrayOf({0})})},
        {"a reference past the end", binaryPlist({arrayOf({7})})},
    };
    for (const auto& test : cases) {
        NSErrorPtr error;
        EXPECT_FALSE(NSPropertyListSerialization::propertyListWithData(test.data, nullptr, &error))
            << test.name;
        ASSERT_TRUE(error) << test.name;
        EXPECT_EQ(error->code(), NSPropertyListReadCorruptError) << test.name;
    }

    // Shared references that do not multiply are fine: one text used twice.
    auto shared =
        NSPropertyListSerialization::propertyListWithData(binaryPlist({arrayOf({1, 1}), {0x51, 'x'}}));
    ASSERT_TRUE(shared);
    // The marker 0x51 stands for an ASCII text of one character. Both references lead to it, so it
    // appears twice in the result.
    EXPECT_EQ(*shared, PlistValue(PlistArray{"x", "x"}));
    // The same shape as the refused chain with only 101 arrays, so it is the depth that decides
    // and not the chaining.
    std::vector<std::vector<uint8_t>> deepButFine;
    for (uint32_t i = 0; i < 100; ++i) deepButFine.push_back(arrayOf({i + 1}));
    deepButFine.push_back(arrayOf({}));
    EXPECT_TRUE(NSPropertyListSerialization::propertyListWithData(binaryPlist(deepButFine)));
}

TEST(NSPropertyListSerialization, ReadsAndWritesFiles) {
    TempDirectory folder;
    std::string path = folder.join("values.plist");
    NSErrorPtr error;
    ASSERT_TRUE(NSPropertyListSerialization::writePropertyList(everyKind(), path,
                                                               NSPropertyListBinaryFormat_v1_0, &error));
    auto back = NSPropertyListSerialization::propertyListWithContentsOfFile(path, nullptr, &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, everyKind());

    EXPECT_FALSE(NSPropertyListSerialization::propertyListWithContentsOfFile(folder.join("missing.plist"),
                                                                             nullptr, &error));
    EXPECT_EQ(error->code(), NSFileReadNoSuchFileError);

    ASSERT_TRUE(NSData::dataWithString("<plist><dict><key>a</key>").writeToFile(path, true));
    EXPECT_FALSE(NSPropertyListSerialization::propertyListWithContentsOfFile(path, nullptr, &error));
    // Unparsable content in a file is reported as a corrupt file, not as
    // NSPropertyListReadCorruptError as it is for bytes in memory. The code also differs from that
    // of the missing file, so the earlier error cannot satisfy this check.
    EXPECT_EQ(error->code(), NSFileReadCorruptFileError);
    EXPECT_NE(error->localizedDescription().find(path), std::string::npos) << "names the file";
}

TEST(NSData, Base64) {
    struct Case {
        std::string bytes;
        std::string base64;
    };
    for (const auto& test : std::vector<Case>{{"", ""},
                                              {"f", "Zg=="},
                                              {"fo", "Zm8="},
                                              {"foo", "Zm9v"},
                                              {"foob", "Zm9vYg=="},
                                              {std::string("\xfb\xff", 2), "+/8="}}) {
        // The rows cover both padding lengths and none. The bytes fb ff are 111110 111111 1111 in
        // bits, filled up with two zeros to 62, 63 and 60, which gives + / 8 and one padding sign.
        EXPECT_EQ(NSData::dataWithString(test.bytes).base64EncodedString(), test.base64);
        auto decoded = NSData::initWithBase64EncodedString(test.base64);
        ASSERT_TRUE(decoded) << test.base64;
        EXPECT_EQ(decoded->string(), test.bytes);
    }
    EXPECT_EQ(NSData::initWithBase64EncodedString("Zm9v\nYg==")->string(), "foob")
        << "line breaks are skipped";
    // In order: padding left out, padding incomplete, a single character that carries only 6 bits
    // and so no whole byte, a character outside the alphabet, and more text after the padding.
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zg=="}) {
        EXPECT_FALSE(NSData::initWithBase64EncodedString(bad)) << bad;
    }
}

TEST(NSDate, ISO8601TextRoundsToMilliseconds) {
    EXPECT_EQ(NSDate(0).ISO8601String(), "1970-01-01T00:00:00.000Z");
    // 999.6 ms rounds to 1000, so the carry has to reach the seconds and turn 05 into 06. Before
    // 1970 the second is rounded down: -0.5 is second -1 plus 500 ms.
    EXPECT_EQ(NSDate(1704164645.9996).ISO8601String(), "2024-01-02T03:04:06.000Z");
    EXPECT_EQ(NSDate(-0.5).ISO8601String(), "1969-12-31T23:59:59.500Z");
    EXPECT_NEAR(NSDate::date().timeIntervalSinceNow(), 0, 5) << "real time, not the test clock";
}

}  // namespace
