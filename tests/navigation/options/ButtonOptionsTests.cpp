/*
 * Tests button options from JSON text to the answers the rest of the code asks for: the parsed
 * list, enabled state, resolved colour, need for a custom view, and a back button's own rules. The
 * helpers at the top parse the JSON, and each test then reads, merges, copies or defaults the
 * resulting objects. A recurring point is whether an operation changes the receiver or returns a
 * new object, since withDefaultColor and mergeOptions work in place while withDefault and copy do
 * not.
 */
#include <gtest/gtest.h>

#include "navigation/options/CVXBackButtonOptions.h"
#include "navigation/options/CVXButtonsParser.h"
#include "platform/foundation/NSLog.h"

namespace {

// "ICON" in a button's text stands for the path of a real image.
std::shared_ptr<CVXButtonOptions> button(std::string json) {
    const std::string icon = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    // The search starts from the front again after each replacement, so the loop ends only if the
    // inserted path holds no upper-case ICON itself. The lower-case file name does not match.
    for (size_t at; (at = json.find("ICON")) != std::string::npos;) json.replace(at, 4, icon);
    return CVXButtonOptions::create(ScriptValue::parse(json));
}

OptionsList<CVXButtonOptions> buttons(const char* json) {
    ScriptValue value = ScriptValue::parse(json);
    return CVXButtonsParser::parse(&value);
}

// JSON has no hexadecimal numbers, so the tests write these in decimal: 0xFFFF0000 is 4294901760
// and 0xFF808080 is 4286611584.
const double kRed = 0xFFFF0000, kGrey = 0xFF808080;

// A null colour answers false instead of being dereferenced, and two separate objects with the
// same colour count as equal.
bool isColour(const CVXColorRef& colour, double argb) {
    return colour && colour->isEqual(options_platform::convertColor(argb));
}

}  // namespace

// A single map is accepted as a list of one. An empty array gives a list that exists but is empty,
// which differs from no list at all, the result for a null pointer, a JSON null or a lone string.
TEST(ButtonOptions, ListParsing) {
    auto single = buttons(R"({"id": "only"})");
    ASSERT_TRUE(single);
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ((*single)[0]->identifier->get(), "only");

    auto two = buttons(R"([{"id": "a"}, {"id": "b", "text": "B"}])");
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[1]->text->get(), "B");

    EXPECT_TRUE(buttons("[]")->empty());
    EXPECT_FALSE(CVXButtonsParser::parse(nullptr));
    EXPECT_FALSE(buttons("null"));

    NSLogCapture log;
    auto mixed = buttons(R"([{"id": "a"}, "b", null, 4])");
    EXPECT_EQ(mixed->size(), 1u);
    // Of the four entries, the string, the null and the number are dropped with one line each.
    // This is counted before the next parse, which runs under the same capture.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_FALSE(buttons(R"("button")"));
}

// The states are UIKit's control state bits: 0 is normal and 2 is disabled. A button without the
// key is enabled.
TEST(ButtonOptions, EnabledAndState) {
    EXPECT_TRUE(button("{}")->isEnabled());
    EXPECT_EQ(button("{}")->state(), 0u);
    EXPECT_FALSE(button(R"({"enabled": false})")->isEnabled());
    EXPECT_EQ(button(R"({"enabled": false})")->state(), 2u);
}

// disableIconTint wins over everything and gives no colour. Otherwise a disabled button takes
// disabledColor if it has one and falls back to color, so the fourth case is red although the
// button is disabled.
TEST(ButtonOptions, ResolveColorTable) {
    struct Case {
        const char* button;
        double colour;  // 0: nil
    } cases[] = {
        {R"({"color": 4294901760})", kRed},
        {R"({"color": 4294901760, "disabledColor": 4286611584})", kRed},
        {R"({"enabled": false, "color": 4294901760, "disabledColor": 4286611584})", kGrey},
        {R"({"enabled": false, "color": 4294901760})", kRed},
        {R"({"enabled": false, "color": 4294901760, "disabledColor": 4286611584, "disableIconTint": true})",
         0},
        {R"({"color": 4294901760, "disableIconTint": true})", 0},
        {R"({"color": "NoColor"})", 0},
        {R"({})", 0},
    };
    for (const auto& c : cases) {
        CVXColorRef resolved = button(c.button)->resolveColor();
        if (c.colour == 0) {
            EXPECT_FALSE(resolved) << c.button;
        } else {
            EXPECT_TRUE(isColour(resolved, c.colour)) << c.button;
        }
    }
}

// The defaults are put into the receiver itself, which is also what the call returns. Red stays
// because it was given, while the missing disabled colour becomes the very object passed in.
TEST(ButtonOptions, WithDefaultColorFillsOnlyWhatIsMissing) {
    auto defaultColour = Color::withColor(options_platform::convertColor(kGrey));
    auto defaultDisabled = Color::withColor(options_platform::convertColor(kGrey));

    auto set = button(R"({"color": 4294901760})");
    EXPECT_EQ(set->withDefaultColor(defaultColour, defaultDisabled), set);
    EXPECT_TRUE(isColour(set->color->get(), kRed));
    EXPECT_EQ(set->disabledColor, defaultDisabled);

    auto consumed = button(R"({"color": 4294901760})");
    // A consumed colour no longer counts as present, so the default takes its place.
    consumed->color->consume();
    consumed->withDefaultColor(defaultColour, defaultDisabled);
    EXPECT_EQ(consumed->color, defaultColour);

    // Trees share button objects, so the filled-in colour shows in every list holding it.
    auto list = buttons(R"([{"id": "a"}])");
    auto sharedList = list;
    (*list)[0]->withDefaultColor(defaultColour, defaultDisabled);
    EXPECT_EQ((*sharedList)[0]->color, defaultColour);
}

// The receiver's own values win: text stays "Save", while fontSize 14 and enabled false come from
// the defaults. The result is a new object and both inputs stay as they were. With null defaults
// there is nothing to fill in, and the receiver itself is returned.
TEST(ButtonOptions, WithDefault) {
    auto receiver = button(R"({"id": "save", "text": "Save"})");
    EXPECT_EQ(receiver->withDefault(nullptr), receiver);

    auto defaults = button(R"({"text": "Default", "fontSize": 14, "enabled": false})");
    auto resolved = receiver->withDefault(defaults);
    EXPECT_NE(resolved, receiver);
    EXPECT_EQ(resolved->text->get(), "Save");
    EXPECT_EQ(resolved->fontSize->get(), 14);
    EXPECT_FALSE(resolved->isEnabled());
    EXPECT_EQ(defaults->text->get(), "Default");
    EXPECT_FALSE(receiver->fontSize->hasValue());
}

// Plain values and insets merge one by one, so top 2 and left 3 end up together. A component is
// taken over as a whole, and only when the incoming one has a name; otherwise c2 would be attached
// to the component named Btn.
TEST(ButtonOptions, MergeTakesPresentValuesAndComponentWhole) {
    auto stored =
        button(R"({"id": "a", "fontWeight": "regular", "component": {"name": "Btn", "componentId": "c1"},
                             "iconInsets": {"top": 2}})");
    stored->mergeOptions(button(R"({"fontWeight": "bold", "component": {"componentId": "c2"},
                                    "iconInsets": {"left": 3}})"));
    EXPECT_EQ(stored->fontWeight->get(), "bold");
    EXPECT_EQ(stored->identifier->get(), "a");
    EXPECT_EQ(stored->component->componentId->get(), "c1") << "a component without a name does not replace";
    EXPECT_EQ(stored->iconInsets->UIEdgeInsets(), UIEdgeInsetsMake(2, 3, 0, 0))
        << "button insets merge per side";

    auto update = button(R"({"component": {"name": "Other", "componentId": "c3"}})");
    stored->mergeOptions(update);
    // The stored button now points to the update's component object, not to a copy of it.
    EXPECT_EQ(stored->component, update->component);
}

TEST(ButtonOptions, CopyIsDeep) {
    auto source = button(R"({"id": "a", "text": "A", "component": {"name": "C"}, "iconInsets": {"top": 1},
                             "iconBackground": {"color": 255}})");
    // Consumed before copying, to show that the copy takes over the mark. The reverse does not
    // hold: consuming values in the copy further down leaves the source untouched.
    source->text->consume();
    auto copied = source->copy();
    EXPECT_NE(copied->identifier, source->identifier);
    EXPECT_NE(copied->component, source->component);
    EXPECT_NE(copied->iconInsets->top, source->iconInsets->top);
    EXPECT_NE(copied->iconBackground->color, source->iconBackground->color);
    EXPECT_TRUE(copied->text->consumed());
    copied->identifier->consume();
    copied->component->name->consume();
    EXPECT_TRUE(source->identifier->hasValue());
    EXPECT_TRUE(source->component->hasValue());
}

// A custom view needs an icon together with a background that has a colour or comes with insets. A
// background with nothing but a size is not enough, and without an icon even a colour and insets
// do not lead to one.
TEST(ButtonOptions, ShouldCreateCustomView) {
    struct Case {
        const char* button;
        bool custom;
    } cases[] = {
        {R"({"icon": "ICON", "iconBackground": {"width": 30, "height": 30}})", false},
        {R"({"icon": "ICON", "iconBackground": {"width": 30}, "iconInsets": {"top": 2}})", true},
        {R"({"icon": "ICON", "iconBackground": {"color": 255}})", true},
        {R"({"icon": "ICON"})", false},
        {R"({"iconBackground": {"color": 255}, "iconInsets": {"top": 2}})", false},
    };
    for (const auto& c : cases) EXPECT_EQ(button(c.button)->shouldCreateCustomView(), c.custom) << c.button;
}

// Behaviour keys such as visible, popStackOnPress and transition do not count, and neither does a
// background with only a width. showTitle false does count, because being given is what matters.
TEST(ButtonOptions, BackButtonHasValueOnlyForItsLook) {
    struct Case {
        const char* backButton;
        bool hasValue;
    } cases[] = {
        {R"({"visible": false, "testID": "t", "identifier": "x", "popStackOnPress": false,
             "transition": "custom", "hideSharedBackground": true})",
         false},
        {R"({"title": "Back"})", true},
        {R"({"showTitle": false})", true},
        {R"({"iconBackground": {"width": 3}})", false},
        {R"({"iconBackground": {"color": 255}})", true},
        {R"({"displayMode": "minimal"})", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVXBackButtonOptions::create(ScriptValue::parse(c.backButton))->hasValue(), c.hasValue)
            << c.backButton;
    }
}

// Ordinary buttons read their identifier from "id". A back button ignores that key and reads
// "identifier", so the default passed by the caller applies here.
TEST(ButtonOptions, BackButtonIdentifierComesFromItsOwnKey) {
    auto back = CVXBackButtonOptions::create(ScriptValue::parse(R"({"id": "wrong"})"));
    EXPECT_FALSE(back->identifier->hasValue());
    EXPECT_EQ(back->identifier->withDefault("CVX.back"), "CVX.back");
    back = CVXBackButtonOptions::create(ScriptValue::parse(R"({"identifier": "back1"})"));
    EXPECT_EQ(back->identifier->get(), "back1");
}
