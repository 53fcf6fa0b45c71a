/*
 * Checks the storage manager and the messenger in one process, over a store in memory that records
 * its writes. A test configures rules, acts as app A, and compares the visited pairs, the stored
 * entries and the order of writes. Values lie under "<app>_<key>" and messages under
 * "update@<app>@<key>"; the manager writes the values, and a messenger leaves the messages from
 * what the manager visited. Hand-written cases fix single behaviours, after which random
 * configurations are compared with a plain walk through the rules, and one rule is spread over a
 * thousand apps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "services/SharedStorage/RulesParser.h"
#include "services/SharedStorage/SharedStorageMessanger.h"
#include "services/SharedStorage/StorageManager.h"
#include "tests/services/SharedStorage/SharedStorageFakes.h"

namespace {

// App A's manager over a suite in memory; A, B and C are configured (schemes a, b, c) and
// installed unless a test uninstalls one.
class StorageManagerFixture : public testing::Test {
protected:
    // Replaces the provider and the manager but keeps the suite and the verifier. A test can
    // therefore configure again over values already stored, or erase a scheme from the verifier
    // afterwards and have the next call see the app as gone.
    void configure(std::vector<ConfigRule> rules, std::optional<bool> enabled = std::nullopt) {
        Configuration configuration{
            1, {{"A", "a", "a"}, {"B", "b", "b"}, {"C", "c", "c"}}, std::move(rules), enabled};
        provider = std::make_shared<SchemeInstalledAppsProvider>(configuration, verifier);
        manager = std::make_unique<StorageManager>(std::make_shared<UserDefaultsStorage>(suite), "A",
                                                   provider, configuration);
    }
    std::optional<std::string> entry(const std::string& key) { return suite->string(key); }
    // "A:red" for each visited pair, sorted.
    static std::vector<std::string> pairs(const VisitedKeys& visited) {
        // A pair without a value, as a removal leaves it, reads "A:-". Sorting frees the
        // comparisons from the order in which the visited keys are held.
        std::vector<std::string> described;
        for (const auto& v : visited) described.push_back(v.storageId + ":" + v.value.value_or("-"));
        std::sort(described.begin(), described.end());
        return described;
    }
    // Leaves the messages for the visited keys, as the module does after a set.
    std::vector<std::string> leaveMessages(const VisitedKeys& visited) {
        // Acts as A, so a visited pair of A's own leaves no message. The answer lists whatever
        // messages the suite then holds, older ones included, which lets a test see that one was
        // taken back.
        UDSharedStorageMessanger messanger(suite, "A");
        for (const auto& v : visited) messanger.writeUpdate(v, nullptr);
        std::vector<std::string> keys;
        for (const auto& [key, value] : suite->entries) {
            // rfind with position 0 can match only at the start, so this tests for the prefix.
            if (key.rfind("update@", 0) == 0)
                keys.push_back(key + "=" + *value.string());
        }
        return keys;
    }

    std::shared_ptr<InMemoryPersistence> suite = std::make_shared<InMemoryPersistence>();
    std::shared_ptr<FakeSchemeVerifier> verifier =
        std::make_shared<FakeSchemeVerifier>(std::set<std::string>{"a", "b", "c"});
    std::shared_ptr<SchemeInstalledAppsProvider> provider;
    std::unique_ptr<StorageManager> manager;
    SharedStorageLogCapture quiet;
};

TEST_F(StorageManagerFixture, AMandatoryRuleWritesAndAnOptionalOneOnlyIntoAnEmptyValue) {
    // The "=>" rule writes B whatever it holds. The "->" rule would write C only if C were empty,
    // and C already has "blue".
    configure({{"color", "A", "B", kAlways}, {"color", "A", "C", kOneWay}});
    suite->set("blue", "C_color");

    auto visited = manager->set("color", "red", false);

    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:red", "B:red"}));
    EXPECT_EQ(entry("A_color"), "red");
    EXPECT_EQ(entry("B_color"), "red");
    EXPECT_EQ(entry("C_color"), "blue");
    EXPECT_EQ(leaveMessages(visited), std::vector<std::string>{"update@B@color=red"});

    // No value is passed: the "red" that A has stored is sent through the rules again, this time
    // forced.
    visited = manager->forceUpdateRelatedApps("color");
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:red", "B:red", "C:red"}));
    EXPECT_EQ(entry("C_color"), "red") << "forced, the optional target is overwritten";
}

TEST_F(StorageManagerFixture, AChainStopsAtAnAppThatIsNotInstalled) {
    configure({{"k", "A", "B", kAlways}, {"k", "B", "C", kAlways}});
    auto visited = manager->set("k", "v", false);
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:v", "B:v", "C:v"}));

    // Without this, the C_k left by the first set would hide whether the second one wrote it.
    suite->entries.clear();
    verifier->installed.erase("b");
    visited = manager->set("k", "w", false);
    // B is still written and still gets its message, but the walk does not go on from an app that
    // is not installed, so C is never reached.
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:w", "B:w"}));
    EXPECT_FALSE(entry("C_k"));
    EXPECT_EQ(leaveMessages(visited), std::vector<std::string>{"update@B@k=w"});
}

TEST_F(StorageManagerFixture, ACycleWritesEachAppOnce) {
    configure({{"k", "A", "B", kBothAlways}});
    auto visited = manager->set("k", "v", false);
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:v", "B:v"}));
    // The mutual rule leads from B back to A, which is already visited; the recorded writes show
    // that the walk ends there.
    EXPECT_EQ(suite->writes, (std::vector<std::string>{"set A_k", "set B_k"}));
}

TEST_F(StorageManagerFixture, ANoImplicationKeyStaysWithTheWriter) {
    // The kNever rule names "k", so the mandatory rule for the same key has no effect although it
    // comes first. "other" falls under the "*" rule alone and reaches both other apps.
    configure({{"k", "A", "B", kAlways}, {"k", "*", "*", kNever}, {"*", "A", "*", kAlways}});
    EXPECT_EQ(pairs(manager->set("k", "v", false)), std::vector<std::string>{"A:v"});
    EXPECT_EQ(pairs(manager->set("other", "v", false)), (std::vector<std::string>{"A:v", "B:v", "C:v"}));
}

TEST_F(StorageManagerFixture, TheLaterRuleIsTriedFirst) {
    // The "->" is tried first and refused, because B holds "old". The earlier "=>" names only B, a
    // target already held, so it adds nothing and B keeps its value.
    configure({{"k", "A", "B", kAlways}, {"k", "A", "B", kOneWay}});
    suite->set("old", "B_k");
    EXPECT_EQ(pairs(manager->set("k", "v", false)), std::vector<std::string>{"A:v"});
    EXPECT_EQ(entry("B_k"), "old");

    // (A, "*", "=>") then (A, B, "->"): B's "->" comes first, then B's and C's "=>": the
    // group brings C, so the whole group is added and B is written after all.
    configure({{"k", "A", "*", kAlways}, {"k", "A", "B", kOneWay}});
    EXPECT_EQ(pairs(manager->set("k", "w", false)), (std::vector<std::string>{"A:w", "B:w", "C:w"}));
}

TEST_F(StorageManagerFixture, ARemovalTakesBackMandatoryValuesAndPendingMessages) {
    configure({{"k", "A", "B", kAlways}, {"k", "A", "C", kOneWay}});
    suite->set("kept", "C_k");
    // The message for B must be stored before the removal, or its absence afterwards would prove
    // nothing.
    leaveMessages(manager->set("k", "v", false));
    ASSERT_EQ(entry("update@B@k"), "v");

    auto visited = manager->remove("k");
    // The mandatory target loses its value together with A. C is not visited, since its optional
    // rule does not touch a value that is present.
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:-", "B:-"}));
    EXPECT_FALSE(entry("A_k"));
    EXPECT_FALSE(entry("B_k"));
    EXPECT_EQ(entry("C_k"), "kept");
    EXPECT_TRUE(leaveMessages(visited).empty())
        << "the removal leaves no message and takes the last one back";
}

TEST_F(StorageManagerFixture, ReadsOwnAndOtherAppsValues) {
    configure({});
    suite->set("a", "A_k");
    suite->set("c", "C_k");
    EXPECT_EQ(manager->get("k", std::nullopt), "a");
    EXPECT_EQ(manager->get("k", "C"), "c");
    // B is installed but has no value: the answer is empty, and getAll below leaves B out rather
    // than listing it without a value.
    EXPECT_EQ(manager->get("k", "B"), std::nullopt);
    EXPECT_EQ(manager->getAll("k", false), (std::vector<StorageResponse>{{"a", "A"}, {"c", "C"}}));
    // The flag leaves out the app's own value; the list of installed apps omits the own app as
    // well.
    EXPECT_EQ(manager->getAll("k", true), (std::vector<StorageResponse>{{"c", "C"}}));
    EXPECT_EQ(manager->getInstalledApps(), (std::vector<std::string>{"B", "C"}));

    verifier->installed.erase("c");
    // C is declared but no longer installed and Z was never declared; both give the same error.
    for (const char* storageId : {"C", "Z"}) {
        // A fresh error for each app, so the one from C cannot satisfy the check for Z.
        NSErrorPtr error;
        EXPECT_EQ(manager->get("k", storageId, &error), std::nullopt) << storageId;
        ASSERT_TRUE(error) << "an app that is not installed cannot be read: " << storageId;
        EXPECT_EQ(error->domain(), SharedStorageErrorDomain);
        EXPECT_EQ(error->code(), static_cast<long>(SharedStorageErrorCode::appNotInstalled));
        EXPECT_EQ(error->localizedDescription(),
                  std::string("App with storage id: ") + storageId + " doesn't exist (not installed)");
    }
}

TEST_F(StorageManagerFixture, TheOwnAppFailingTheSchemeTestWritesOnlyItsOwnValue) {
    configure({{"k", "A", "B", kAlways}});
    verifier->installed.erase("a");
    // A's own value is written before the walk asks whether A is installed, and the walk then
    // stops. Reading across apps finds nothing, not even the value just written, because A is not
    // among the installed ones.
    EXPECT_EQ(pairs(manager->set("k", "v", false)), std::vector<std::string>{"A:v"});
    EXPECT_TRUE(manager->getAll("k", false).empty());
}

TEST_F(StorageManagerFixture, ADisabledLibraryRefusesEveryOperationAndWritesNothing) {
    configure({{"k", "A", "B", kAlways}}, false);
    EXPECT_FALSE(manager->isEnabled());
    // With a value present, an empty answer from get can come only from the refusal. The record of
    // this write is then cleared, so that whatever appears in it later comes from the operations.
    suite->set("own", "A_k");
    suite->writes.clear();
    // The operations return different types, so each is wrapped to answer true when its result is
    // empty.
    std::vector<std::pair<const char*, std::function<bool(NSErrorPtr*)>>> operations = {
        {"get", [&](NSErrorPtr* error) { return !manager->get("k", std::nullopt, error); }},
        {"getAll", [&](NSErrorPtr* error) { return manager->getAll("k", false, error).empty(); }},
        {"getInstalledApps", [&](NSErrorPtr* error) { return manager->getInstalledApps(error).empty(); }},
        {"set", [&](NSErrorPtr* error) { return manager->set("k", "v", false, error).empty(); }},
        {"remove", [&](NSErrorPtr* error) { return manager->remove("k", error).empty(); }},
        {"forceUpdateRelatedApps",
         [&](NSErrorPtr* error) { return manager->forceUpdateRelatedApps("k", error).empty(); }},
    };
    for (const auto& [name, operation] : operations) {
        NSErrorPtr error;
        EXPECT_TRUE(operation(&error)) << name << " answers nothing";
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code(), static_cast<long>(SharedStorageErrorCode::libraryDisabled)) << name;
        EXPECT_EQ(error->localizedDescription(), "Shared storage library is disabled") << name;
    }
    EXPECT_TRUE(suite->writes.empty());
    // This configuration does not say whether the library is enabled, and leaving that out counts
    // as enabled.
    manager->updateConfiguration({2, {}, {}});
    EXPECT_TRUE(manager->isEnabled());
}

TEST(UDSharedStorageMessanger, HandsOnAndRemovesOnlyTheMessagesForItsApp) {
    auto suite = std::make_shared<InMemoryPersistence>();
    // Each message beside the value it carries, as a set leaves them.
    suite->set("red", "B_color");
    suite->set("red", "update@B@color");
    suite->set("big", "B_size");
    suite->set("big", "update@B@size");
    suite->set("x", "update@C@color");
    // One separator too many: the entry does not split into an app and a key, so it is neither
    // handed on nor removed.
    suite->set("x", "update@B@a@b");
    // A message that is not a string is handed on without a value and then removed like the
    // others.
    suite->setInt(3, "update@B@count");
    UDSharedStorageMessanger messanger(suite, "B");
    std::vector<std::string> emitted;
    SharedStorageLogCapture log;
    messanger.readUpdates([&](const VisitedKey& v) {
        emitted.push_back(v.key + "=" + v.value.value_or("-"));
        // Within the callback the stored message must still be there. The second half excuses
        // "count", whose number cannot be read as a string.
        EXPECT_TRUE(suite->string(v.updateKey()) || !v.value) << "removed only after the callback";
    });
    std::sort(emitted.begin(), emitted.end());
    EXPECT_EQ(emitted, (std::vector<std::string>{"color=red", "count=-", "size=big"}));
    // Of the seven entries set above, the three messages handed on are gone: B_color, B_size,
    // update@C@color and update@B@a@b remain.
    EXPECT_EQ(suite->entries.size(), 4u)
        << "the values, the other app's message and the malformed entry stay";
    EXPECT_TRUE(suite->string("update@C@color"));
    auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Fetching updates!");
}

// The walk through the rules as written out plainly: each write builds its next commands
// from every rule (RulesParser), and runs them depth first. The manager must write the
// same values in the same order, however it gets there.
class PlainRuleWalk {
public:
    PlainRuleWalk(Persistence& suite, std::vector<ConfigRule> rules, std::vector<std::string> declared,
                  std::vector<std::string> installed, bool force)
        : suite_(suite),
          rules_(RulesParser::splitRules(rules)),
          configured_(std::move(rules)),
          declared_(std::move(declared)),
          installed_(std::move(installed)),
          force_(force) {
        // Reversed because the later rule is tried first.
        std::reverse(rules_.begin(), rules_.end());
    }
    // Writes one app's value if its relation allows, then follows the commands implied by the
    // rules, each with its own implications before the next is tried. An app that is already
    // visited is not written again, which ends cycles.
    void run(const std::string& key, const std::string& storageId, const std::optional<std::string>& value,
             StorageRelationType relation) {
        WriteCommand command(key, storageId, value, relation);
        for (const auto& rule : rules_) {
            auto group = RulesParser::combineWriteAndRule(command, rule, declared_);
            // A rule's group is added whole as soon as one of its commands is new, even if the
            // others are held already. So "=>" to B and C after "->" to B adds B a second time,
            // now as mandatory. An empty group brings nothing new and is skipped.
            bool bringsNew = std::any_of(group.begin(), group.end(), [&](const WriteCommandPtr& implied) {
                return std::none_of(command.nextCommands.begin(), command.nextCommands.end(),
                                    [&](const WriteCommandPtr& held) { return *held == *implied; });
            });
            if (bringsNew)
                command.addNextCommands(group);
        }
        if (visited_.count(storageId))
            return;
        // A mandatory command writes whatever is stored; a one-way command needs an empty entry or
        // force. A refused app is not marked as visited, so a later mandatory command can still
        // write it.
        bool writable =
            relation == kAlways || (relation == kOneWay && (force_ || !suite_.string(command.computedKey())));
        if (!writable)
            return;
        suite_.set(value, command.computedKey());
        visited_.insert(storageId);
        // Keys are compared literally, so a kNever rule with the key "*" holds nothing back here.
        bool never = std::any_of(configured_.begin(), configured_.end(),
                                 [&](const ConfigRule& r) { return r.relation == kNever && r.key == key; });
        // Checked after the write: an app that is not installed still receives its value but
        // passes nothing on.
        if (never || std::find(installed_.begin(), installed_.end(), storageId) == installed_.end())
            return;
        for (const auto& next : command.nextCommands)
            run(next->key, next->storageId, next->val, next->relation);
    }

private:
    Persistence& suite_;
    // Must stay declared before configured_. Members are initialised in declaration order, and the
    // constructor splits the rules before it moves them into configured_.
    std::vector<ConfigRule> rules_;
    std::vector<ConfigRule> configured_;
    std::vector<std::string> declared_;
    std::vector<std::string> installed_;
    bool force_;
    // Filled by run() and never cleared, so one object serves one operation.
    std::set<std::string> visited_;
};

TEST(StorageManagerRules, WritesWhatThePlainWalkWritesInItsOrder) {
    // Random configurations over a few apps (one declared twice, one not declared), every
    // relation, "*" on either side, and values already present or not.
    std::mt19937 random(20261218);
    // "X" is never declared and "E" only in some rounds, so rules also name apps that the
    // configuration does not know.
    const std::vector<std::string> ids = {"A", "B", "C", "D", "E", "X", "*"};
    const std::vector<StorageRelationType> relations = {kOneWay, kAlways, kBothOneWay, kBothAlways, kNever};
    auto pick = [&](const auto& list) { return list[random() % list.size()]; };
    SharedStorageLogCapture quiet;
    for (int round = 0; round < 3000; ++round) {
        Configuration configuration{
            1, {{"A", "a", "a"}, {"B", "b", "b"}, {"C", "c", "c"}, {"D", "d", "d"}}, {}, {}};
        if (random() % 3 == 0)
            configuration.app_ids.push_back({"E", "e", "e"});
        if (random() % 4 == 0)
            configuration.app_ids.push_back({"B", "b", "b"});
        int ruleCount = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < ruleCount; ++i) {
            // A braced list is evaluated from left to right, so the draws have a fixed order. "k"
            // stands twice to double its odds: with "*", three of the four choices bear on the key
            // being set.
            configuration.rules.push_back({pick(std::vector<std::string>{"k", "k", "*", "other"}), pick(ids),
                                           pick(ids), pick(relations)});
        }
        std::set<std::string> schemes;
        for (const char* scheme : {"a", "b", "c", "d", "e"}) {
            // Leaves a scheme out about one time in five; that can hit A's own.
            if (random() % 5)
                schemes.insert(scheme);
        }
        // Two stores with the same starting values, one for the plain walk and one for the
        // manager.
        InMemoryPersistence expected, actual;
        for (const char* app : {"A", "B", "C", "D", "E", "X"}) {
            if (random() % 2) {
                expected.set(std::string("old"), std::string(app) + "_k");
                actual.set(std::string("old"), std::string(app) + "_k");
            }
        }
        expected.writes.clear();
        actual.writes.clear();
        bool force = random() % 2;

        auto provider = std::make_shared<SchemeInstalledAppsProvider>(
            configuration, std::make_shared<FakeSchemeVerifier>(schemes));
        // The store lives on the stack, so the pointer gets a deleter that does nothing. The
        // manager is declared later and is therefore destroyed before the store.
        StorageManager manager(
            std::make_shared<UserDefaultsStorage>(std::shared_ptr<Persistence>(&actual, [](auto*) {})), "A",
            provider, configuration);
        auto visited = manager.set("k", std::string("new"), force);
        // The plain walk takes its declared and installed apps from the same provider, so a
        // difference can come only from the walk through the rules.
        PlainRuleWalk(expected, configuration.rules, provider->getDeclaredApps(),
                      provider->getInstalledApps(), force)
            .run("k", "A", std::string("new"), kAlways);

        ASSERT_EQ(actual.writes, expected.writes) << "round " << round;
        // Each write must have its visited entry, since messages are left from the visited keys.
        ASSERT_EQ(visited.size(), actual.writes.size()) << "round " << round;
    }
}

TEST(StorageManagerRules, ARuleForEveryAppWritesEachOfManyAppsOnce) {
    // Any app's value goes to any other, so each of the 1000 apps implies commands for the rest;
    // the visited check must cut that down to one write per app.
    Configuration configuration{1, {}, {{"*", "*", "*", kBothAlways}}, {}};
    std::set<std::string> schemes;
    for (int i = 0; i < 1000; ++i) {
        configuration.app_ids.push_back({"app" + std::to_string(i), "", "s" + std::to_string(i)});
        schemes.insert("s" + std::to_string(i));
    }
    auto suite = std::make_shared<InMemoryPersistence>();
    auto provider = std::make_shared<SchemeInstalledAppsProvider>(
        configuration, std::make_shared<FakeSchemeVerifier>(schemes));
    StorageManager manager(std::make_shared<UserDefaultsStorage>(suite), "app7", provider, configuration);
    SharedStorageLogCapture quiet;

    auto visited = manager.set("k", std::string("v"), false);

    EXPECT_EQ(visited.size(), 1000u);
    ASSERT_EQ(suite->writes.size(), 1000u) << "each app once";
    // The writer comes first, then app0 to app6 at places 1 to 7 and app8 at place 8, which puts
    // app999 last at 999.
    EXPECT_EQ(suite->writes[0], "set app7_k");
    EXPECT_EQ(suite->writes[1], "set app0_k") << "then the others in the configuration's order";
    EXPECT_EQ(suite->writes[999], "set app999_k");
}

}  // namespace
