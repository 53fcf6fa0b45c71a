/*
 * Feeds malformed option maps to the parsers and checks two things together: the bad entry reads
 * as absent, and the log says so. Parsing does not fail as a whole; CVXNavigationOptions::create
 * returns a usable tree for all of these inputs. NSLogCapture collects the warnings, so one is
 * created before each parse whose log is checked. The last test covers the exact wording,
 * including the screen name that a ScreenScope supplies while it is alive.
 */
#include <gtest/gtest.h>

#include <functional>

#include "navigation/options/CVXButtonsParser.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/foundation/NSLog.h"

// Options maps come from scripts: an entry of the wrong JSON type is logged under its
// key and read as missing.
TEST(OptionsBadInput, WrongTypesAreLoggedAndAbsent) {
    using Check = std::function<bool(const CVXNavigationOptions&)>;  // true when read as absent
    // `key` is a piece of text the log must contain, not necessarily the script's key: a bad
    // backgroundColor is looked up as "colour" and a bad backgroundImage as "image". `absent`
    // differs by kind of member, since single values answer isSet(), groups and colours
    // hasValue(), and a few members are simply null.
    struct Case {
        const char* json;
        const char* key;
        Check absent;
    } cases[] = {
        {R"({"statusBar": {"visible": "yes"}})", "visible",
         [](auto& o) { return !o.statusBar->visible->isSet(); }},
        {R"({"statusBar": {"style": 3}})", "style", [](auto& o) { return !o.statusBar->style->isSet(); }},
        {R"({"preview": {"reactTag": "12"}})", "reactTag",
         [](auto& o) { return !o.preview->reactTag->isSet(); }},
        {R"({"preview": {"actions": {"id": "a"}}})", "actions", [](auto& o) { return !o.preview->actions; }},
        {R"({"layout": {"insets": {"top": "10"}}})", "top",
         [](auto& o) { return !o.layout->insets->hasValue(); }},
        {R"({"layout": {"insets": [1, 2]}})", "insets",
         [](auto& o) { return !o.layout->insets->hasValue(); }},
        {R"({"layout": {"orientation": 5}})", "orientation", [](auto& o) { return !o.layout->orientation; }},
        {R"({"layout": {"backgroundColor": "reddish"}})", "colour",
         [](auto& o) { return !o.layout->backgroundColor->hasValue(); }},
        {R"({"layout": {"backgroundColor": 1.5}})", "colour",
         [](auto& o) { return !o.layout->backgroundColor->hasValue(); }},
        {R"({"backgroundImage": 7})", "image", [](auto& o) { return !o.backgroundImage->hasValue(); }},
        {R"({"modal": "fullScreen"})", "modal", [](auto& o) { return !o.modal->swipeToDismiss->isSet(); }},
        {R"({"popGesture": {"enabled": true}})", "popGesture",
         [](auto& o) { return !o.popGesture->isSet(); }},
        {R"({"modalPresentationStyle": ["popover"]})", "modalPresentationStyle",
         [](auto& o) { return !o.modalPresentationStyle->isSet(); }},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so that a warning from an earlier one cannot satisfy this
        // check.
        NSLogCapture log;
        auto options = CVXNavigationOptions::create(ScriptValue::parse(c.json));
        EXPECT_TRUE(c.absent(*options)) << c.json;
        EXPECT_TRUE(log.contains(c.key)) << c.json;
        // Merging, copying and resolving such a tree is as safe as any other.
        auto resolved = options->copy()->withDefault(CVXNavigationOptions::emptyOptions());
        // Merges the faulty tree over its own resolved copy: the bad entry must still read as
        // absent, not come back as a value.
        resolved->mergeOptions(options);
        EXPECT_TRUE(c.absent(*resolved)) << c.json;
    }
}

// An array, a number, a string or a boolean in place of the whole map gives exactly one warning
// and an empty tree whose members can still be read. Null is the one exception and stays silent.
TEST(OptionsBadInput, ANonMapTreeReadsAsEmpty) {
    for (const char* json : {"[]", "3", R"("options")", "true"}) {
        NSLogCapture log;
        auto options = CVXNavigationOptions::create(ScriptValue::parse(json));
        EXPECT_FALSE(options->statusBar->style->isSet());
        EXPECT_EQ(log.lines().size(), 1u) << json;
    }
    NSLogCapture log;
    CVXNavigationOptions::create(ScriptValue());
    EXPECT_TRUE(log.lines().empty()) << "null is no options, not bad input";
}

// Nothing is rounded or converted: -0.5 does not become 0, 2.9 does not become 2, and neither "3"
// nor true counts as a number. 1e300 is whole but far beyond any index. Unlike a null tree, a null
// entry is logged here.
TEST(OptionsBadInput, IndexesTakeOnlyWholeNumbersFromZero) {
    for (const char* json : {R"({"k": -1})", R"({"k": 1e300})", R"({"k": -0.5})", R"({"k": "3"})",
                             R"({"k": 2.9})", R"({"k": true})", R"({"k": null})", R"({"k": [1]})"}) {
        NSLogCapture log;
        auto value = IntNumberParser::parse(ScriptValue::parse(json), "k");
        EXPECT_FALSE(value->isSet()) << json;
        EXPECT_EQ(log.lines().size(), 1u) << json;
    }
    // 2.0 is accepted although it is written as a fraction, because its value is whole.
    for (const char* json : {R"({"k": 2})", R"({"k": 2.0})"})
        EXPECT_EQ(IntNumberParser::parse(ScriptValue::parse(json), "k")->get(), 2u) << json;
}

// A warning names the screen and the whole path to the entry, as the script wrote them; in
// builds for development a key that no option reads is named the same way.
TEST(OptionsBadInput, WarningsNameTheScreenAndThePath) {
    // Positions in a path count from zero, so rightButtons[1] is the second button. A faulty
    // button is named by its place in the list even if it has an id, as "b" does.
    struct Case {
        const char* screen;  // empty: read outside any screen
        const char* json;
        const char* warning;  // null: nothing is logged
    } cases[] = {
        {"Details", R"({"topBar": {"title": {"text": 5}}})",
         "Details: topBar.title.text should be a string, not number; ignored"},
        {"", R"({"statusBar": {"visible": "yes"}})",
         "statusBar.visible should be a boolean, not string; ignored"},
        {"Details", R"({"topBar": "plain"})", "Details: topBar should be a map, not string; ignored"},
        {"Inbox", R"({"topBar": {"rightButtons": [{"id": "a"}, {"id": "b", "text": 3}]}})",
         "Inbox: topBar.rightButtons[1].text should be a string, not number; ignored"},
        {"Inbox", R"({"topBar": {"leftButtons": [{"id": "a"}, 7]}})",
         "Inbox: topBar.leftButtons[1] should be a button map, not number; ignored"},
        {"Details", R"({"topBar": {"title": {"text": "Details"}}, "bottomTab": {"badge": "2"}})", nullptr},
        {"Details", R"({"topBar": {"titel": {"text": "Details"}}})",
         options_parse::kWarnsOfUnknownKeys ? "Details: topBar.titel is not an option; ignored" : nullptr},
        {"Inbox", R"({"topBar": {"rightButtons": [{"id": "a", "txt": "Save"}]}})",
         options_parse::kWarnsOfUnknownKeys ? "Inbox: topBar.rightButtons[0].txt is not an option; ignored"
                                            : nullptr},
    };
    for (const auto& c : cases) {
        NSLogCapture log;
        {
            // The scope names the screen for whatever is parsed while it lives, without being
            // passed to create(). The inner block ends it before the log is checked and before the
            // next case sets its own.
            options_parse::ScreenScope screen(c.screen);
            CVXNavigationOptions::create(ScriptValue::parse(c.json));
        }
        // The expectation for unknown keys depends on options_parse::kWarnsOfUnknownKeys and is
        // null where that is off, so the same table holds in both kinds of build.
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.json;
            // One mistake gives one line: the maps around a bad entry must not add warnings of
            // their own.
            EXPECT_EQ(log.lines().size(), 1u) << c.json;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.json << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        }
    }
    // The scope ended: a later warning names no screen.
    NSLogCapture log;
    CVXNavigationOptions::create(ScriptValue::parse(R"({"topBar": {"title": {"text": 5}}})"));
    EXPECT_TRUE(log.contains("topBar.title.text should be a string"));
    EXPECT_FALSE(log.contains("Details"));
}
