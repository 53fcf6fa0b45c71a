/*
 * Pins down how configured rules turn one write into further writes to other apps. splitRules
 * breaks mutual rules into one-way halves, matchesConfigRule decides whether a write falls under a
 * rule, and combineWriteAndRule produces the implied commands for the declared apps. The remaining
 * tests fix what makes two commands or two visited entries the same, which is by key and storage
 * id and not by value, and which suite entry names are read as update messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "services/SharedStorage/RulesParser.h"
#include "services/SharedStorage/VisitedKey.h"
#include "tests/services/SharedStorage/SharedStorageFakes.h"

namespace {

// "B->" for a command to B of relation "->".
std::vector<std::string> describeCommands(const std::vector<WriteCommandPtr>& commands) {
    std::vector<std::string> described;
    for (const auto& command : commands) {
        described.push_back(command->storageId + rawValue(command->relation));
        // Besides describing the commands this checks them, so a caller has to build its write
        // with key "k" and value "v".
        EXPECT_EQ(command->key, "k") << "implied writes carry the write's key";
        EXPECT_EQ(command->val, "v");
        // Combining goes one step: the commands come back without follow-up commands of their own.
        EXPECT_TRUE(command->nextCommands.empty());
    }
    return described;
}

TEST(RulesParser, SplitsMutualRulesIntoOneWayRules) {
    struct Case {
        ConfigRule rule;
        // Order matters in the comparison. A mutual rule from A to B gives A to B and then B to A,
        // but one from "*" to B gives the named app's half first. With "*" on both sides the two
        // halves would be identical, so one rule comes back; rules that are not mutual pass
        // through unchanged.
        std::vector<ConfigRule> split;
    } cases[] = {
        {{"k", "A", "B", kBothAlways}, {{"k", "A", "B", kAlways}, {"k", "B", "A", kAlways}}},
        {{"k", "A", "*", kBothOneWay}, {{"k", "A", "*", kOneWay}, {"k", "*", "A", kOneWay}}},
        {{"k", "*", "B", kBothAlways}, {{"k", "B", "*", kAlways}, {"k", "*", "B", kAlways}}},
        {{"k", "*", "*", kBothOneWay}, {{"k", "*", "*", kOneWay}}},
        {{"k", "A", "B", kOneWay}, {{"k", "A", "B", kOneWay}}},
        {{"*", "*", "B", kAlways}, {{"*", "*", "B", kAlways}}},
        {{"k", "A", "B", kNever}, {{"k", "A", "B", kNever}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RulesParser::splitRules({c.rule}), c.split)
            << c.rule.app1 << rawValue(c.rule.relation) << c.rule.app2;
    }
    // The output keeps the input's order, rule by rule.
    EXPECT_EQ(RulesParser::splitRules({{"k", "A", "B", kBothAlways}, {"x", "C", "D", kOneWay}}),
              (std::vector<ConfigRule>{
                  {"k", "A", "B", kAlways}, {"k", "B", "A", kAlways}, {"x", "C", "D", kOneWay}}));
}

TEST(RulesParser, MatchesByKeyWriterAndRelation) {
    struct Case {
        const char* key;
        const char* storageId;
        StorageRelationType relation;
        ConfigRule rule;
        // The key has to be equal or "*" in the rule. An app1 of "*" covers writers other than
        // app2, so A matches "*" to B while B does not. A write with kNever matches nothing here,
        // not even a rule of three "*".
        bool matches;
    } cases[] = {
        {"k", "A", kAlways, {"k", "A", "B", kAlways}, true},
        {"k", "A", kAlways, {"*", "A", "B", kAlways}, true},
        {"color", "A", kAlways, {"size", "A", "B", kAlways}, false},
        {"k", "A", kAlways, {"k", "*", "B", kAlways}, true},
        {"k", "B", kAlways, {"k", "*", "B", kAlways}, false},  // the writer is app2
        {"k", "C", kOneWay, {"k", "A", "B", kAlways}, false},
        {"k", "C", kBothAlways, {"k", "A", "*", kAlways}, true},  // mutual writes match any app2 "*"
        {"k", "B", kBothOneWay, {"k", "*", "B", kAlways}, false},
        {"k", "A", kNever, {"k", "A", "B", kAlways}, false},
        {"k", "A", kNever, {"*", "*", "*", kAlways}, false},
    };
    for (const auto& c : cases) {
        WriteCommand command(c.key, c.storageId, "v", c.relation);
        EXPECT_EQ(command.matchesConfigRule(c.rule), c.matches)
            << c.key << "@" << c.storageId << rawValue(c.relation) << " against " << c.rule.key << ":"
            << c.rule.app1 << rawValue(c.rule.relation) << c.rule.app2;
    }
}

TEST(RulesParser, CombinesAWriteWithARuleIntoTheImpliedWrites) {
    // A "*" in app2 expands to these ids in this order, without the writer: a write by A reaches B
    // and then C.
    const std::vector<std::string> declared = {"A", "B", "C"};
    struct Case {
        const char* writer;
        ConfigRule rule;
        // The relation after each id is the rule's, not the write's: the write is kAlways, yet a
        // kOneWay rule yields "B->". A kNever rule still yields a command, "B!", and a command of
        // that relation matches no rule in the table above, so it leads no further.
        std::vector<std::string> implied;
    } cases[] = {
        {"A", {"k", "*", "*", kOneWay}, {"B->", "C->"}},
        {"A", {"k", "A", "*", kAlways}, {"B=>", "C=>"}},
        {"A", {"k", "A", "B", kAlways}, {"B=>"}},
        {"A", {"k", "A", "A", kAlways}, {"A=>"}},  // back to itself: the manager's visited set stops it
        {"B", {"k", "*", "B", kAlways}, {}},
        {"C", {"k", "A", "B", kAlways}, {}},
        {"A", {"k", "A", "B", kNever}, {"B!"}},
        {"B", {"k", "A", "B", kBothAlways}, {}},  // one-way commands never match the reverse half
    };
    for (const auto& c : cases) {
        WriteCommand write("k", c.writer, "v", kAlways);
        EXPECT_EQ(describeCommands(RulesParser::combineWriteAndRule(write, c.rule, declared)), c.implied)
            << c.writer << " with " << c.rule.app1 << rawValue(c.rule.relation) << c.rule.app2;
    }
    // A mutual write that a mutual rule reaches only through its "*" goes through the rule's halves.
    WriteCommand mutualWrite("k", "B", "v", kBothAlways);
    // Writer B is not named in the rule. The single result goes to A and not to C, and it carries
    // the one-way "=>" instead of the mutual relation.
    EXPECT_EQ(describeCommands(
                  RulesParser::combineWriteAndRule(mutualWrite, {"k", "A", "*", kBothAlways}, declared)),
              std::vector<std::string>{"A=>"});
    // With no other declared app a "*" target implies nothing.
    EXPECT_TRUE(RulesParser::combineWriteAndRule(WriteCommand("k", "A", "v", kAlways),
                                                 {"k", "A", "*", kAlways}, {"A"})
                    .empty());
}

TEST(WriteCommand, EqualByKeyAndStorageIdAndKeyedByBoth) {
    WriteCommand set("color", "B", "red", kAlways);
    // Differs from the first command in value and relation, and is still equal to it because
    // neither takes part in the comparison.
    WriteCommand removal("color", "B", std::nullopt, kOneWay);
    EXPECT_TRUE(set == removal);
    EXPECT_FALSE(set == WriteCommand("color", "C", "red", kAlways));
    // The storage id comes first, in the form under which values lie in the suite, such as
    // "A_color".
    EXPECT_EQ(set.computedKey(), "B_color");
}

TEST(VisitedKey, DeserialisesOnlyWellFormedUpdateKeys) {
    struct Case {
        const char* entryKey;
        // An accepted name has exactly three parts between "@" signs: the word "update", a storage
        // id and a key, the last two not empty. A fourth part makes it invalid instead of being
        // joined to the key.
        std::optional<VisitedKey> visited;
    } cases[] = {
        {"update@B@color", VisitedKey{"color", "B", "red"}},
        {"update@B@color@x", std::nullopt},
        {"update@@color", std::nullopt},
        {"update@B@", std::nullopt},
        {"updates@B@color", std::nullopt},
        {"update@B", std::nullopt},
        {"B_color", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto visited = VisitedKey::deserializeUpdate(c.entryKey, "red");
        // Fatal, so that the block below can dereference the expected value.
        ASSERT_EQ(visited.has_value(), c.visited.has_value()) << c.entryKey;
        if (visited) {
            EXPECT_EQ(visited->key, c.visited->key);
            EXPECT_EQ(visited->storageId, c.visited->storageId);
            EXPECT_EQ(visited->value, "red");
            // Building the name again from the parsed parts has to give the entry it was read
            // from, since that name is what finds the message in the suite.
            EXPECT_EQ(visited->updateKey(), c.entryKey);
        }
    }
}

TEST(VisitedKey, ASetHoldsTheFirstWriteOfEachPairAndThePayloadLeavesOutTheSender) {
    std::unordered_set<VisitedKey> visited;
    visited.insert({"color", "B", "red"});
    // Equal to the first entry because the value is not compared. insert keeps the element already
    // present, so "red" survives and three inserts leave two elements.
    visited.insert({"color", "B", std::nullopt});
    visited.insert({"color", "C", std::nullopt});
    ASSERT_EQ(visited.size(), 2u);
    // The probe carries no value, which shows that neither the hash nor the equality depends on
    // it.
    EXPECT_EQ(visited.find({"color", "B", std::nullopt})->value, "red");
    EXPECT_EQ(VisitedKey({"color", "B", "red"}).toDictionary(),
              (ScriptValue{{"key", "color"}, {"value", "red"}}));
    // A removal is told apart by the missing "value" entry, not by a null one.
    EXPECT_EQ(VisitedKey({"color", "B", std::nullopt}).toDictionary(), (ScriptValue{{"key", "color"}}));
}

}  // namespace
