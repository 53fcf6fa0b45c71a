/*
 * Script values and style settings arrive loosely typed, and these checks pin down what native
 * code makes of them: colours, enumerations, numbers, images, file paths, text direction and
 * fonts. Inputs go straight into static converters, often from a table of cases, with no script
 * runtime started. Logging is part of the contract, so several tests open an NSLogCapture before
 * the call and examine it afterwards. The writing direction test changes process-wide settings and
 * puts them back at its end.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTFont.h"
#include "platform/runtime/RCTI18nUtil.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImage.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TempDirectory.h"

namespace {

// Integers carry alpha in the top byte, while hex strings carry it last: 0x80FF0000 is red with
// alpha 128/255, and "#33669980" has alpha 0x80. Invalid rows leave their channels unset because
// the loop moves on before reading them.
TEST(Convert, Colors) {
    struct Case {
        ScriptValue input;
        bool valid;
        double r, g, b, a;
    } cases[] = {
        {0xFF336699u, true, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1},
        {0x80FF0000u, true, 1, 0, 0, 0x80 / 255.0},
        {"#336699", true, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1},
        {"#33669980", true, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 0x80 / 255.0},
        {"#abcdef", true, 0xAB / 255.0, 0xCD / 255.0, 0xEF / 255.0, 1},
        {"Red", true, 1, 0, 0, 1},
        {"transparent", true, 0, 0, 0, 0},
        {"#12345", false},
        {"#GGGGGG", false},
        {"not-a-colour", false},
        {-1, false},
        {1.5, false},
        {ScriptValue::object(), false},
    };
    for (auto& c : cases) {
        // A new capture for each row keeps a message from an earlier bad colour from satisfying a
        // later one.
        NSLogCapture log;
        auto color = RCTConvert::UIColor(c.input);
        if (!c.valid) {
            EXPECT_FALSE(color) << c.input;
            EXPECT_TRUE(log.contains("is not a colour")) << c.input;
            continue;
        }
        // This has to be an ASSERT, because the next lines dereference the colour.
        ASSERT_TRUE(color) << c.input;
        CGFloat r, g, b, a;
        color->getRed(&r, &g, &b, &a);
        // The tolerance absorbs rounding in the conversion to floating point, yet is far below one
        // channel step of 1/255, about 0.0039.
        EXPECT_NEAR(r, c.r, 1e-9) << c.input;
        EXPECT_NEAR(g, c.g, 1e-9) << c.input;
        EXPECT_NEAR(b, c.b, 1e-9) << c.input;
        EXPECT_NEAR(a, c.a, 1e-9) << c.input;
    }
    // Null means that no colour was given, so it yields nothing and, unlike a malformed value, is
    // not logged.
    NSLogCapture log;
    EXPECT_FALSE(RCTConvert::UIColor(nullptr));
    EXPECT_TRUE(log.lines().empty());
}

// The default, -1, is returned for null as well as for values that were refused, so the result
// alone cannot tell them apart; the logged column does. The number 3 is refused with a message,
// while -1, though not in the table, passes quietly because it equals the default.
TEST(Convert, EnumerationsByName) {
    // The map sorts by name, which fixes the order in the messages: fullScreen, overFullScreen,
    // pageSheet for names, and so 0, 5, 1 for numbers.
    const std::map<std::string, long long> table = {
        {"fullScreen", 0}, {"pageSheet", 1}, {"overFullScreen", 5}};
    struct Case {
        ScriptValue input;
        long long expected;
        const char* logged;  // null: nothing is logged
    } cases[] = {
        {"pageSheet", 1, nullptr},
        {"overFullScreen", 5, nullptr},
        {"nope", -1,
         "Invalid UIModalPresentationStyle \"nope\". should be one of: fullScreen, overFullScreen, "
         "pageSheet"},
        {nullptr, -1, nullptr},
        {5, 5, nullptr},
        {-1, -1, nullptr},
        {3, -1, "Invalid UIModalPresentationStyle '3'. should be one of: 0, 5, 1"},
        {true, -1, nullptr},
    };
    for (auto& c : cases) {
        NSLogCapture log;
        EXPECT_EQ(RCTConvert::enumValue("UIModalPresentationStyle", table, -1, c.input), c.expected)
            << c.input;
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.input;
        else
            EXPECT_TRUE(log.lines().empty()) << c.input;
    }
}

TEST(Convert, NumbersBooleansAndStrings) {
    EXPECT_EQ(RCTConvert::NSNumber(true), 1);
    // Strings are not parsed into numbers, even when they look like one. The empty optional keeps
    // "not convertible" distinct from a real 0 or false.
    EXPECT_EQ(RCTConvert::NSNumber("1"), std::nullopt);
    EXPECT_EQ(RCTConvert::BOOL(0), false);
    // A fraction is accepted as true, whereas the colour converter refuses 1.5.
    EXPECT_EQ(RCTConvert::BOOL(2.5), true);
    EXPECT_EQ(RCTConvert::BOOL("yes"), std::nullopt);
    EXPECT_EQ(RCTConvert::NSString(12), "12");
    EXPECT_EQ(RCTConvert::NSString(nullptr), std::nullopt);
}

// The round trip shows how scale works: a picture of 4 by 2 pixels, read back with scale 2,
// measures 2 by 1 points.
TEST(Convert, ImagesFromFileURIs) {
    TempDirectory dir("cvx-runtime-image");
    auto path = dir.join("dot.png");
    {
        // At scale 1 the renderer makes one pixel per point, so the file holds exactly 4 by 2
        // pixels.
        UIGraphicsImageRenderer renderer(CGSizeMake(4, 2), 1);
        auto image = renderer.imageWithActions([](CGContext&) {});
        ASSERT_TRUE(image);
        auto data = UIImagePNGRepresentation(image);
        ASSERT_TRUE(data);
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before the converter opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data->bytes().data()),
                   static_cast<std::streamsize>(data->bytes().size()));
    }
    auto image = RCTConvert::UIImage({{"uri", RCTFileURLStringFromPath(path)}, {"scale", 2}});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), CGSizeMake(2, 1));
    // A bare path string works as well as a map with a uri.
    EXPECT_TRUE(RCTConvert::UIImage(path));

    // One capture serves all the failures below, which works because each expected message has its
    // own wording.
    NSLogCapture log;
    EXPECT_FALSE(RCTConvert::UIImage({{"uri", "https://example.com/a.png"}}));
    EXPECT_TRUE(log.contains("only file URIs are"));
    EXPECT_FALSE(RCTConvert::UIImage({{"uri", RCTFileURLStringFromPath(dir.join("missing.png"))}}));
    EXPECT_TRUE(log.contains("cannot be read"));
    EXPECT_FALSE(RCTConvert::UIImage({{"width", 3}}));
}

// Percent escapes are decoded and the query and fragment cut off. A file URL may name no host or
// localhost; another host or scheme gives no path. Text without a scheme passes through unchanged,
// but an empty string counts as no path.
TEST(Utils, FilePathsFromURLs) {
    struct Case {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///tmp/a%20b.js", "/tmp/a b.js"},
        {"file://localhost/tmp/x.js?v=1#top", "/tmp/x.js"},
        {"/plain/path.js", "/plain/path.js"},
        {"relative/path.js", "relative/path.js"},
        {"https://example.com/x.js", std::nullopt},
        {"file://otherhost/x.js", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(RCTFilePathFromURLString(c.url), c.path) << c.url;
}

TEST(Utils, ExecuteOnMainQueueRunsInlineOnTheMainThreadElseLater) {
    bool ran = false;
    // The test body is on the main thread, so the block must have run by the time the call
    // returns, without a turn of the run loop.
    RCTExecuteOnMainQueue([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> ranLater{false};
    std::atomic<bool> posted{false};
    dispatch_async(dispatch_get_global_queue(), [&] {
        // Storing the answer of RCTIsMainQueue means the flag turns true only if the block really
        // ran on the main queue.
        RCTExecuteOnMainQueue([&] { ranLater = RCTIsMainQueue(); });
        posted = true;
    });
    // Waiting for both flags matters: the blocks hold references to these locals, so the function
    // must not return while the worker still has posted to write.
    NSRunLoop::mainRunLoop().runUntil([&] { return ranLater.load() && posted.load(); });
    EXPECT_TRUE(posted);
    EXPECT_TRUE(ranLater);
}

// The first language decides: "(en-US, ar)" stays left to right though Arabic is listed second.
// Allowing has an effect only with a right-to-left language, while forcing wins regardless, as the
// en-US row with allow off shows.
TEST(Utils, RightToLeftIsForcedOrAllowedForARightToLeftLanguage) {
    auto& util = RCTI18nUtil::sharedInstance();
    // The user's languages as the app's settings give them for the run; the host's
    // environment does not count.
    ScopedEnvironmentVariable language("LC_ALL", "ar_EG.UTF-8");
    struct Case {
        const char* languages;
        bool allow;
        bool force;
        bool rtl;
    } cases[] = {
        {"(en-US, ar)", true, false, false}, {"(ar-EG, en)", true, false, true}, {"he", false, false, false},
        {"en-US", false, true, true},        {"fa-IR", true, true, true},
    };
    for (auto& c : cases) {
        // The languages change from row to row within one process, so isRTL has to follow the
        // current arguments and not hold on to its first answer.
        NSProcessInfo::processInfo()->setArguments({"app", "-AppleLanguages", c.languages});
        util.allowRTL(c.allow);
        util.forceRTL(c.force);
        EXPECT_EQ(util.isRTL(), c.rtl) << c.languages << " allow " << c.allow << " force " << c.force;
    }
    // The arguments and the shared RCTI18nUtil outlive this test. The loop uses EXPECT, so a
    // failing row still reaches this restoring step.
    NSProcessInfo::processInfo()->resetArguments();
    util.allowRTL(true);
    util.forceRTL(false);
}

// An empty optional means "keep what the base font has", or the default when there is no base,
// here the system font at 14 points.
TEST(Font, FamilySizeWeightAndStyle) {
    auto base =
        RCTFont::updateFont(nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(base->pointSize(), 14);
    EXPECT_TRUE(base->isSystemFont());

    // The last argument multiplies the size: 20 times 1.5 gives 30.
    auto bold = RCTFont::updateFont(base, std::nullopt, 20, "bold", std::nullopt, std::nullopt, 1.5);
    EXPECT_EQ(bold->pointSize(), 30);
    EXPECT_EQ(bold->weight(), UIFontWeightBold);

    auto numeric = RCTFont::updateFont(nullptr, "System", 12, "600", std::nullopt, std::nullopt);
    EXPECT_EQ(numeric->weight(), UIFontWeightSemibold);

    // The size is inherited as the already multiplied 30, and with no multiplier passed it is not
    // scaled again.
    auto italic = RCTFont::updateFont(bold, std::nullopt, std::nullopt, std::nullopt, "italic", std::nullopt);
    EXPECT_TRUE(italic->isItalic());
    EXPECT_EQ(italic->pointSize(), 30);

    // Using whichever family comes first keeps the test independent of the fonts installed on the
    // host.
    auto families = UIFont::familyNames();
    ASSERT_FALSE(families.empty());
    auto named = RCTFont::updateFont(nullptr, families.front(), 16, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(named->familyName(), families.front());
    EXPECT_EQ(named->pointSize(), 16);

    // An unknown family falls back to the system font and is logged, but the requested weight
    // survives the fallback.
    NSLogCapture log;
    auto unknown = RCTFont::updateFont(nullptr, "No Such Family", 16, "bold", std::nullopt, std::nullopt);
    EXPECT_TRUE(unknown->isSystemFont());
    EXPECT_EQ(unknown->weight(), UIFontWeightBold);
    EXPECT_TRUE(log.contains("Unrecognized font family 'No Such Family'"));
}

}  // namespace
