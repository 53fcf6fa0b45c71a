/*
 * Exercises the choice between the configuration text shipped as the app's asset and the one kept
 * in the shared group, and the lookup of installed apps by scheme. The resolver is handed an
 * in-memory persistence, holding stored entries where a case needs them, and the asset text; the
 * outcome is read from the returned version, the recorded writes and the captured log. The stored
 * version number and the stored text are separate entries, so a case can make them disagree. The
 * provider shares its fake verifier with the test, which changes the installed schemes between
 * calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "services/SharedStorage/ConfigurationResolver.h"
#include "services/SharedStorage/InstalledAppsProvider.h"
#include "tests/services/SharedStorage/SharedStorageFakes.h"

namespace {

// The empty app_ids and rules leave the version and the enabled flag as the sole differences
// between two texts. For example (5, false) gives {"version": 5, "is_enabled": false, "app_ids":
// [], "rules": []}.
std::string resolverConfigurationJSON(int version, bool enabled = true) {
    return R"({"version": )" + std::to_string(version) + R"(, "is_enabled": )" +
           (enabled ? "true" : "false") + R"(, "app_ids": [], "rules": []})";
}

TEST(ConfigurationResolver, TheNewerVersionWinsAndTheAssetWinsATie) {
    struct Case {
        const char* name;
        int asset;
        // Version and text are seeded independently, and nullopt leaves the entry out. A missing
        // version counts as 0, which is why the fresh group logs "current: 0".
        std::optional<int> storedVersion;
        std::optional<std::string> storedText;
        // In "equal versions" the stored text says 9 while the stored number says 5. Resolving to
        // 5 therefore shows that the asset was returned and the stored text was not used.
        int resolved;
        // Compared in order: the text goes in before its version number. A stored configuration
        // that is newer, or a tie, leads to no write.
        std::vector<std::string> writes;
        // "Found (current: 2)" appears when the stored text is taken over asset version 2. If that
        // text is absent, the check line stands alone and the asset is used without being written.
        std::vector<std::string> log;
    } cases[] = {
        {"fresh group",
         3,
         std::nullopt,
         std::nullopt,
         3,
         {"set keySharedConfiguration", "setInt keyConfigurationVersion"},
         {"Checking for configuration updates (current: 0)", "Updated configuration with version: 3"}},
        {"asset newer",
         6,
         5,
         resolverConfigurationJSON(5),
         6,
         {"set keySharedConfiguration", "setInt keyConfigurationVersion"},
         {"Checking for configuration updates (current: 5)", "Updated configuration with version: 6"}},
        {"suite newer",
         2,
         5,
         resolverConfigurationJSON(5),
         5,
         {},
         {"Checking for configuration updates (current: 5)", "Found (current: 2)"}},
        {"suite newer without its text",
         2,
         5,
         std::nullopt,
         2,
         {},
         {"Checking for configuration updates (current: 5)"}},
        {"equal versions",
         5,
         5,
         resolverConfigurationJSON(9),
         5,
         {},
         {"Checking for configuration updates (current: 5)"}},
    };
    for (const auto& c : cases) {
        auto persistence = std::make_shared<InMemoryPersistence>();
        // Entries are filled directly, not through setInt or set, so that writes records nothing
        // but the resolver's own calls.
        if (c.storedVersion)
            persistence->entries["keyConfigurationVersion"] = PlistValue(*c.storedVersion);
        if (c.storedText)
            persistence->entries["keySharedConfiguration"] = PlistValue(*c.storedText);
        std::string asset = resolverConfigurationJSON(c.asset);

        SharedStorageLogCapture log;
        auto resolved = ConfigurationResolver(persistence).resolve(NSData::dataWithString(asset));

        // A fatal check, because the next line dereferences the result.
        ASSERT_TRUE(resolved) << c.name;
        EXPECT_EQ(resolved->version, c.resolved) << c.name;
        EXPECT_EQ(persistence->writes, c.writes) << c.name;
        EXPECT_EQ(log.messages(), c.log) << c.name;
        if (!c.writes.empty()) {
            // The group receives the asset's text exactly as given, not a re-encoded form of it.
            EXPECT_EQ(persistence->string("keySharedConfiguration"), asset) << c.name;
            EXPECT_EQ(persistence->integer("keyConfigurationVersion"), c.asset) << c.name;
        }
    }
}

TEST(ConfigurationResolver, ANewerStoredConfigurationCanDisableTheLibrary) {
    auto persistence = std::make_shared<InMemoryPersistence>();
    persistence->entries["keyConfigurationVersion"] = PlistValue(4);
    // Stored version 4 outranks asset version 1, so its false flag overrides the asset's true one.
    persistence->entries["keySharedConfiguration"] = PlistValue(resolverConfigurationJSON(4, false));
    auto resolved =
        ConfigurationResolver(persistence).resolve(NSData::dataWithString(resolverConfigurationJSON(1)));
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(resolved->isEnabled());
}

// Anything that writes into the group can write the stored configuration.
TEST(ConfigurationResolver, AHostileStoredConfigurationLeavesTheAssetInForce) {
    // Two of the texts stop inside an object: the 20-character cut of the version 9 text ends at
    // {"version": 9, "is_e. The other two are nothing but opening brackets, the longer one nested
    // 100000 deep, which has to end as an ordinary decoding error and not exhaust the stack.
    for (std::string stored :
         {std::string("{\"version\": 9"), std::string("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["),
          std::string(100000, '['), resolverConfigurationJSON(9).substr(0, 20)}) {
        auto persistence = std::make_shared<InMemoryPersistence>();
        // 9 is above the asset's 2, so the resolver goes on to decode the stored text; a lower
        // number would leave that text unread.
        persistence->entries["keyConfigurationVersion"] = PlistValue(9);
        persistence->entries["keySharedConfiguration"] = PlistValue(stored);
        SharedStorageLogCapture log;
        auto resolved =
            ConfigurationResolver(persistence).resolve(NSData::dataWithString(resolverConfigurationJSON(2)));
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->version, 2);
        auto messages = log.messages();
        // The count is checked fatally before index 2 is read.
        ASSERT_EQ(messages.size(), 3u);
        // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
        // rest of the message open.
        EXPECT_EQ(messages[2].rfind("error at the top level: The given data was not valid JSON.", 0), 0u)
            << messages[2];
    }
}

TEST(ConfigurationResolver, AnAssetThatDoesNotDecodeGivesNoConfigurationAndWritesNothing) {
    auto persistence = std::make_shared<InMemoryPersistence>();
    SharedStorageLogCapture log;
    // The asset is valid JSON but lacks app_ids, so decoding fails after parsing. Nothing may
    // reach the group in that case, even though the group is empty.
    EXPECT_FALSE(ConfigurationResolver(persistence).resolve(NSData::dataWithString(R"({"version": 1})")));
    EXPECT_TRUE(persistence->writes.empty());
    EXPECT_EQ(
        log.messages(),
        std::vector<std::string>{"error app_ids, value at the top level: No value associated with key "
                                 "\"app_ids\". and ERROR: The data couldn't be read because it is missing."});
}

TEST(SchemeInstalledAppsProvider, AnswersByEachAppsScheme) {
    // Id A has two records with different schemes, and B's scheme is missing from the verifier's
    // set.
    Configuration configuration{
        1, {{"A", "a", "appa"}, {"B", "b", "appb"}, {"A", "a2", "appa2"}, {"C", "c", "appc"}}, {}};
    auto verifier = std::make_shared<FakeSchemeVerifier>(std::set<std::string>{"appa", "appa2", "appc"});
    SchemeInstalledAppsProvider provider(configuration, verifier);

    // Both lists follow the order of the records and keep duplicates, so A appears once for each
    // of its records.
    EXPECT_EQ(provider.getInstalledApps(), (std::vector<std::string>{"A", "A", "C"}));
    EXPECT_EQ(provider.getDeclaredApps(), (std::vector<std::string>{"A", "B", "A", "C"}));
    EXPECT_TRUE(provider.isAppInstalled("C"));
    EXPECT_FALSE(provider.isAppInstalled("B"));
    // appa2 is still installed here, yet A now counts as not installed because its first record
    // names appa.
    verifier->installed.erase("appa");
    EXPECT_FALSE(provider.isAppInstalled("A")) << "the first record of an id decides";
    {
        SharedStorageLogCapture log;
        EXPECT_FALSE(provider.isAppInstalled("Z"));
        EXPECT_EQ(log.messages(), std::vector<std::string>{
                                      "Trying to verify app: Z but couldn't find a scheme matching the id"});
    }
    // The verifier still holds appa2 and appc, so the empty answer comes from the new
    // configuration having no app records.
    provider.updateConfiguration({2, {}, {}});
    EXPECT_TRUE(provider.getInstalledApps().empty());
}

}  // namespace
