#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "services/SharedStorage/SharedStorageMessanger.h"
#include "services/SharedStorage/StorageManager.h"
#include "tests/services/SharedStorage/SharedStorageFakes.h"

namespace {

// App A's manager over a suite in memory; A, B and C are configured (schemes a, b, c) and
// installed unless a test uninstalls one.
class StorageManagerFixture : public testing::Test {
protected:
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
        std::vector<std::string> described;
        for (const auto& v : visited) described.push_back(v.storageId + ":" + v.value.value_or("-"));
        std::sort(described.begin(), described.end());
        return described;
    }
    // Leaves the messages for the visited keys, as the module does after a set.
    std::vector<std::string> leaveMessages(const VisitedKeys& visited) {
        UDSharedStorageMessanger messanger(suite, "A");
        for (const auto& v : visited) messanger.writeUpdate(v, nullptr);
        std::vector<std::string> keys;
        for (const auto& [key, value] : suite->entries) {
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
    configure({{"color", "A", "B", kAlways}, {"color", "A", "C", kOneWay}});
    suite->set("blue", "C_color");

    auto visited = manager->set("color", "red", false);

    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:red", "B:red"}));
    EXPECT_EQ(entry("A_color"), "red");
    EXPECT_EQ(entry("B_color"), "red");
    EXPECT_EQ(entry("C_color"), "blue");
    EXPECT_EQ(leaveMessages(visited), std::vector<std::string>{"update@B@color=red"});

    visited = manager->forceUpdateRelatedApps("color");
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:red", "B:red", "C:red"}));
    EXPECT_EQ(entry("C_color"), "red") << "forced, the optional target is overwritten";
}

TEST_F(StorageManagerFixture, AChainStopsAtAnAppThatIsNotInstalled) {
    configure({{"k", "A", "B", kAlways}, {"k", "B", "C", kAlways}});
    auto visited = manager->set("k", "v", false);
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:v", "B:v", "C:v"}));

    suite->entries.clear();
    verifier->installed.erase("b");
    visited = manager->set("k", "w", false);
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:w", "B:w"}));
    EXPECT_FALSE(entry("C_k"));
    EXPECT_EQ(leaveMessages(visited), std::vector<std::string>{"update@B@k=w"});
}

TEST_F(StorageManagerFixture, ACycleWritesEachAppOnce) {
    configure({{"k", "A", "B", kBothAlways}});
    auto visited = manager->set("k", "v", false);
    EXPECT_EQ(pairs(visited), (std::vector<std::string>{"A:v", "B:v"}));
    EXPECT_EQ(suite->writes, (std::vector<std::string>{"set A_k", "set B_k"}));
}

TEST_F(StorageManagerFixture, ANoImplicationKeyStaysWithTheWriter) {
    configure({{"k", "A", "B", kAlways}, {"k", "*", "*", kNever}, {"*", "A", "*", kAlways}});
    EXPECT_EQ(pairs(manager->set("k", "v", false)), std::vector<std::string>{"A:v"});
    EXPECT_EQ(pairs(manager->set("other", "v", false)), (std::vector<std::string>{"A:v", "B:v", "C:v"}));
}

TEST_F(StorageManagerFixture, TheLaterRuleIsTriedFirst) {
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
    leaveMessages(manager->set("k", "v", false));
    ASSERT_EQ(entry("update@B@k"), "v");

    auto visited = manager->remove("k");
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
    EXPECT_EQ(manager->get("k", "B"), std::nullopt);
    EXPECT_EQ(manager->getAll("k", false), (std::vector<StorageResponse>{{"a", "A"}, {"c", "C"}}));
    EXPECT_EQ(manager->getAll("k", true), (std::vector<StorageResponse>{{"c", "C"}}));
    EXPECT_EQ(manager->getInstalledApps(), (std::vector<std::string>{"B", "C"}));

    verifier->installed.erase("c");
    try {
        manager->get("k", "C");
        ADD_FAILURE() << "an app that is not installed cannot be read";
    } catch (const SharedStorageError& error) {
        EXPECT_EQ(error.localizedDescription(), "App with storage id: C doesn't exist (not installed)");
    }
    EXPECT_THROW(manager->get("k", "Z"), SharedStorageError);
}

TEST_F(StorageManagerFixture, TheOwnAppFailingTheSchemeTestWritesOnlyItsOwnValue) {
    configure({{"k", "A", "B", kAlways}});
    verifier->installed.erase("a");
    EXPECT_EQ(pairs(manager->set("k", "v", false)), std::vector<std::string>{"A:v"});
    EXPECT_TRUE(manager->getAll("k", false).empty());
}

TEST_F(StorageManagerFixture, ADisabledLibraryRefusesEveryOperationAndWritesNothing) {
    configure({{"k", "A", "B", kAlways}}, false);
    EXPECT_FALSE(manager->isEnabled());
    EXPECT_THROW(manager->get("k", std::nullopt), SharedStorageError);
    EXPECT_THROW(manager->getAll("k", false), SharedStorageError);
    EXPECT_THROW(manager->getInstalledApps(), SharedStorageError);
    EXPECT_THROW(manager->set("k", "v", false), SharedStorageError);
    EXPECT_THROW(manager->remove("k"), SharedStorageError);
    EXPECT_THROW(manager->forceUpdateRelatedApps("k"), SharedStorageError);
    EXPECT_TRUE(suite->writes.empty());
    manager->updateConfiguration({2, {}, {}});
    EXPECT_TRUE(manager->isEnabled());
}

TEST(UDSharedStorageMessanger, HandsOnAndRemovesOnlyTheMessagesForItsApp) {
    auto suite = std::make_shared<InMemoryPersistence>();
    suite->set("red", "update@B@color");
    suite->set("big", "update@B@size");
    suite->set("x", "update@C@color");
    suite->set("x", "update@B@a@b");
    suite->setInt(3, "update@B@count");
    UDSharedStorageMessanger messanger(suite, "B");
    std::vector<std::string> emitted;
    SharedStorageLogCapture log;
    messanger.readUpdates([&](const VisitedKey& v) {
        emitted.push_back(v.key + "=" + v.value.value_or("-"));
        EXPECT_TRUE(suite->string(v.updateKey()) || !v.value) << "removed only after the callback";
    });
    std::sort(emitted.begin(), emitted.end());
    EXPECT_EQ(emitted, (std::vector<std::string>{"color=red", "count=-", "size=big"}));
    EXPECT_EQ(suite->entries.size(), 2u) << "the other app's message and the malformed entry stay";
    EXPECT_TRUE(suite->string("update@C@color"));
    auto messages = log.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Fetching updates!");
}

}  // namespace
