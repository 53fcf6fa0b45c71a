/*
 * Builds a tree holding one key per table row and checks the value object the row's accessor finds
 * there. The row supplies a fitting or an unfitting sample through good() and wrong(), and mapAt
 * nests it under the dotted path before the tree is created. Sharing is checked by comparing
 * pointers, so an equal but separate object would fail. The two entry points at the end loop over
 * the rows and name the current key in failures.
 */
#include "navigation/options/OptionKeyTable.h"

#include "platform/foundation/NSLog.h"

ScriptValue OptionKey::good() const {
    switch (kind) {
        case KeyKind::Bool:
            return true;
        case KeyKind::Number:
        case KeyKind::Double:
            return 12.5;
        case KeyKind::IntNumber:
            return 2;
        case KeyKind::TimeInterval:
            return 300;
        case KeyKind::Text:
        case KeyKind::EnumerationText:
            return "text";
        case KeyKind::Color:
            return 0xFF112233u;
        case KeyKind::Image:
            return std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
        case KeyKind::Dictionary:
            return {{"top", 4}};
        case KeyKind::Enum:
            // A path ending in "placement" gets a search bar name and other Enum rows get an
            // attach mode name, so a row for a third enumeration needs its own branch here.
            return path.ends_with("placement") ? "integrated" : "afterInitialTab";
    }
    return nullptr;
}

ScriptValue OptionKey::wrong() const {
    switch (kind) {
        case KeyKind::Bool:
        case KeyKind::Number:
        case KeyKind::Double:
        case KeyKind::IntNumber:
        case KeyKind::TimeInterval:
            // Digits inside a string: the parser must go by the JSON type and not turn "12" into
            // 12.
            return "12";
        case KeyKind::Text:
        case KeyKind::Enum:
            return 12;
        case KeyKind::EnumerationText:
            // Both strings and numbers are accepted for this kind, so the unfitting sample has to
            // be an array.
            return ScriptValue::array({"black"});
        case KeyKind::Color:
            return ScriptValue::array({255, 0, 0});
        case KeyKind::Image:
            return 12;
        case KeyKind::Dictionary:
            return ScriptValue::array({1, 2});
    }
    return nullptr;
}

ScriptValue mapAt(const std::string& path, const ScriptValue& value) {
    auto dot = path.find('.');
    if (dot == std::string::npos)
        return {{path, value}};
    // Peels one segment per call: "topBar.title.fontSize" nests under "topBar", then "title", and
    // ends as {"fontSize": value}.
    return {{path.substr(0, dot), mapAt(path.substr(dot + 1), value)}};
}

namespace {

std::shared_ptr<CVXNavigationOptions> treeWith(const OptionKey& key) {
    return CVXNavigationOptions::create(mapAt(key.path, key.good()));
}

void expectParsesPresentAndMissing(const OptionKey& key) {
    auto field = key.field(*treeWith(key));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasValue());

    auto missing = key.field(*CVXNavigationOptions::create(nullptr));
    ASSERT_NE(missing, nullptr) << "a tree from no map is complete at every depth";
    EXPECT_FALSE(missing->hasValue());
}

void expectMergeTakesThePresentObject(const OptionKey& key) {
    auto withValue = treeWith(key);
    auto stored = key.field(*withValue);
    withValue->mergeOptions(CVXNavigationOptions::create(ScriptValue::object()));
    EXPECT_EQ(key.field(*withValue), stored) << "a merge without the key keeps the value";

    auto receiver = CVXNavigationOptions::create(ScriptValue::object());
    // The receiver starts with no values, so whatever it holds afterwards came from the merge.
    receiver->mergeOptions(withValue);
    EXPECT_EQ(key.field(*receiver), stored) << "a merge hands over the very value object";
}

void expectCopySharesAndDropsConsumed(const OptionKey& key) {
    auto tree = treeWith(key);
    auto stored = key.field(*tree);
    EXPECT_EQ(key.field(*tree->copy()), stored);
    auto completed = CVXNavigationOptions::create(ScriptValue::object())->withDefault(tree);
    EXPECT_EQ(key.field(*completed), stored) << "a default fills in what the tree lacks";

    // Comes last because the tree shares this object: once it is consumed, a further copy has to
    // hold a different, empty one.
    stored->consume();
    auto later = key.field(*tree->copy());
    EXPECT_NE(later, stored);
    EXPECT_FALSE(later->hasValue());
}

}  // namespace

void expectEveryKeyParsesMergesAndCopies(const std::vector<OptionKey>& keys) {
    for (const auto& key : keys) {
        SCOPED_TRACE(key.path);
        expectParsesPresentAndMissing(key);
        expectMergeTakesThePresentObject(key);
        expectCopySharesAndDropsConsumed(key);
    }
}

void expectWrongTypesLoggedAndAbsent(const std::vector<OptionKey>& keys) {
    for (const auto& key : keys) {
        SCOPED_TRACE(key.path + " = " + key.wrong().dump());
        // A new capture for each row, so a line logged for an earlier key cannot satisfy this one.
        NSLogCapture log;
        auto field = key.field(*CVXNavigationOptions::create(mapAt(key.path, key.wrong())));
        ASSERT_NE(field, nullptr);
        EXPECT_FALSE(field->hasValue());
        EXPECT_FALSE(log.lines().empty());
    }
}
