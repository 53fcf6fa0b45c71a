/*
 * Exercises NSUserDefaults against a real file system: values go in through one object and are
 * checked through another, through the property list parser or by listing the folder. Each test
 * first makes a PlatformSandbox, because the paths it checks are built from containerRoot(); the
 * defaults object comes after it. Failures surface in two ways, a false synchronize() and captured
 * log lines, so an NSLogCapture must exist before the call expected to log. Two tests also start
 * helper programs on the same suite, to check that changes from several processes are all kept.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/PlatformSandbox.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the helpers
// run with this process's environment.
extern char** environ;

namespace {

// The spawned helpers receive this name as an argument, so they and the tests open the same file.
const char* const kSuite = "group.com.example.shared";

// Builds the expected path by hand instead of asking filePath(), so that filePath() itself can be
// checked against it. The suite name occurs twice: as the group's folder and as the file's name.
std::string suiteFile(const PlatformSandbox& sandbox, const std::string& suite) {
    return sandbox.containerRoot() + "/Shared/AppGroup/" + suite + "/Library/Preferences/" + suite + ".plist";
}

TEST(NSUserDefaults, RoundTripsEveryValueType) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Mixed element types and a nested dictionary check that types survive inside containers too,
    // not just at the top level.
    PlistArray list{1, "two", true};
    PlistDictionary map{{"nested", PlistDictionary{{"n", 1.5}}}, {"flag", false}};
    // A zero byte and 0xff would expose any step that treats data as C text.
    NSData bytes(std::vector<uint8_t>{0, 0xff, 0x10});
    defaults->setObject(PlistValue("text"), "string");
    defaults->setInteger(-42, "integer");
    defaults->setDouble(0.1, "double");
    defaults->setBool(true, "bool");
    // The fraction .125 is an eighth, which a double holds exactly, so the date can be compared
    // without a tolerance.
    defaults->setObject(PlistValue(NSDate(1700000000.125)), "date");
    defaults->setObject(PlistValue(bytes), "data");
    defaults->setObject(PlistValue(list), "array");
    defaults->setObject(PlistValue(map), "dictionary");

    // A new object reads the file afresh.
    auto again = NSUserDefaults::initWithSuiteName("");
    // An assertion, not an expectation: the lines below dereference the pointer, so a null one has
    // to end the test here.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stringForKey("string"), "text");
    EXPECT_EQ(again->integerForKey("integer"), -42);
    EXPECT_EQ(again->doubleForKey("double"), 0.1);
    EXPECT_TRUE(again->boolForKey("bool"));
    EXPECT_EQ(again->objectForKey("date")->date(), NSDate(1700000000.125));
    EXPECT_EQ(again->dataForKey("data"), bytes);
    EXPECT_EQ(again->arrayForKey("array"), list);
    EXPECT_EQ(again->dictionaryForKey("dictionary"), map);
    // One entry for each of the eight setter calls above; a stray key in the file would raise the
    // count.
    EXPECT_EQ(again->dictionaryRepresentation().size(), 8u);

    // What is on disk is a binary property list at the documented place.
    std::string file = sandbox.containerRoot() + "/Containers/app/Library/Preferences/app.plist";
    EXPECT_EQ(again->filePath(), file);
    // Starts as the format that is not expected, so the check below passes only if the call really
    // filled it in.
    NSPropertyListFormat format = NSPropertyListXMLFormat_v1_0;
    auto stored = NSPropertyListSerialization::propertyListWithContentsOfFile(file, &format);
    ASSERT_TRUE(stored);
    EXPECT_EQ(format, NSPropertyListBinaryFormat_v1_0);
    EXPECT_EQ(*stored->valueForKey("array"), PlistValue(list));
}

TEST(NSUserDefaults, ReadsSeeChangesMadeOutsideTheProcessAtOnce) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    defaults->setInteger(1, "counter");
    EXPECT_EQ(defaults->integerForKey("counter"), 1);
    // Another process replaces the file within the same clock tick, with the same size.
    ASSERT_TRUE(NSPropertyListSerialization::writePropertyList(
        PlistDictionary{{"counter", 2}}, defaults->filePath(), NSPropertyListBinaryFormat_v1_0));
    // Neither the size nor the time stamp of the file need have changed, so a cache that trusted
    // those alone would still answer 1.
    EXPECT_EQ(defaults->integerForKey("counter"), 2);
    // Writing an unrelated key must start from what the file holds now. Merging into a remembered
    // copy would put the counter back to 1.
    defaults->setInteger(3, "other");
    EXPECT_EQ(defaults->integerForKey("counter"), 2) << "a write keeps what another process stored";
}

// Getters that return an optional come back empty, while numbers answer 0 and booleans false. A
// stored 0 and a missing key therefore look alike through integerForKey; objectForKey tells them
// apart.
TEST(NSUserDefaults, MissingKeysAnswerThePlatformDefaults) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->objectForKey("none"));
    EXPECT_FALSE(defaults->stringForKey("none"));
    EXPECT_EQ(defaults->integerForKey("none"), 0);
    EXPECT_EQ(defaults->doubleForKey("none"), 0);
    EXPECT_FALSE(defaults->boolForKey("none"));
    EXPECT_FALSE(defaults->arrayForKey("none"));
    EXPECT_FALSE(defaults->dictionaryForKey("none"));
    EXPECT_FALSE(defaults->dataForKey("none"));
    EXPECT_FALSE(std::filesystem::exists(defaults->filePath())) << "reading writes nothing";
}

TEST(NSUserDefaults, TypedReadsConvertAsOnThePhone) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::standardUserDefaults();
    // One stored value with the answer expected from each typed getter. An empty text means that
    // the value has no string form, as for dates and arrays.
    struct Case {
        PlistValue stored;
        std::optional<std::string> text;
        long integer;
        double real;
        bool flag;
    };
    // Text converts by its leading number: " 42abc" gives 42. Fractions are cut toward zero, so
    // -2.5 gives -2, not -3. Twenty nines exceed a 64-bit long and clamp to its maximum, while the
    // double rounds to 1e20. The flag does not follow from the integer: "YES" reads as 0 yet true,
    // and 0.1 reads as 0 yet true.
    std::vector<Case> cases = {
        {"YES", "YES", 0, 0, true},
        {"yes", "yes", 0, 0, true},
        {"true", "true", 0, 0, true},
        {"TRUE", "TRUE", 0, 0, true},
        {"1", "1", 1, 1, true},
        {" 42abc", " 42abc", 42, 42, true},
        {"-7", "-7", -7, -7, true},
        {"2.75", "2.75", 2, 2.75, true},
        {"007", "007", 7, 7, true},
        {"0", "0", 0, 0, false},
        {"NO", "NO", 0, 0, false},
        {"false", "false", 0, 0, false},
        {"", "", 0, 0, false},
        {"abc", "abc", 0, 0, false},
        {"99999999999999999999", "99999999999999999999", std::numeric_limits<long>::max(), 1e20, true},
        {PlistValue(5), "5", 5, 5, true},
        {PlistValue(0), "0", 0, 0, false},
        {PlistValue(-2.5), "-2.5", -2, -2.5, true},
        {PlistValue(0.1), "0.1", 0, 0.1, true},
        {PlistValue(true), "1", 1, 1, true},
        {PlistValue(false), "0", 0, 0, false},
        {PlistValue(NSDate(5)), std::nullopt, 0, 0, false},
        {PlistValue(PlistArray{1}), std::nullopt, 0, 0, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.stored.toJSON().dump());
        // The same key is reused, so each case also replaces a value that may have had another
        // type.
        defaults->setObject(test.stored, "key");
        EXPECT_EQ(defaults->stringForKey("key"), test.text);
        EXPECT_EQ(defaults->integerForKey("key"), test.integer);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey("key"), test.real);
        EXPECT_EQ(defaults->boolForKey("key"), test.flag);
    }
    // Array, dictionary and data getters do not convert: a stored text gives an empty result.
    defaults->setObject(PlistValue("text"), "key");
    EXPECT_FALSE(defaults->arrayForKey("key"));
    EXPECT_FALSE(defaults->dictionaryForKey("key"));
    EXPECT_FALSE(defaults->dataForKey("key"));
}

TEST(NSUserDefaults, SettingNilOrRemovingDeletesTheKey) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObject(PlistValue("a"), "one");
    defaults->setObject(PlistValue("b"), "two");
    // An empty optional acts as a removal, not as a stored null.
    defaults->setObject(std::nullopt, "one");
    defaults->removeObjectForKey("two");
    // Removing a key that was never stored is harmless and must not count as a failure for
    // synchronize() below.
    defaults->removeObjectForKey("never-set");
    EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
    // Removing the last key leaves a file holding an empty dictionary; the file itself is not
    // deleted.
    auto stored = NSPropertyListSerialization::propertyListWithContentsOfFile(defaults->filePath());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->dictionary()->empty());
    EXPECT_TRUE(defaults->synchronize());
}

// Lookup goes to the stored value first and falls back to the registered one, which lives in
// memory and never reaches the file.
TEST(NSUserDefaults, RegisteredDefaultsAnswerUntilAValueIsStored) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->registerDefaults({{"volume", 0.8}, {"enabled", true}});
    EXPECT_EQ(defaults->doubleForKey("volume"), 0.8);
    EXPECT_TRUE(defaults->boolForKey("enabled"));
    // Stores false over a registered true: whether a value is stored decides, not whether it is
    // truthy.
    defaults->setBool(false, "enabled");
    EXPECT_FALSE(defaults->boolForKey("enabled"));
    // "enabled" is now both stored and registered but counts once; "volume" is there from
    // registration alone.
    EXPECT_EQ(defaults->dictionaryRepresentation().size(), 2u);
    defaults->removeObjectForKey("enabled");
    EXPECT_TRUE(defaults->boolForKey("enabled")) << "the registered value shows again";
    auto stored = NSPropertyListSerialization::propertyListWithContentsOfFile(defaults->filePath());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->valueForKey("volume")) << "registered values are never written";
}

// The identifier of the bundle names both the container folder and the file. In a sandbox made
// without an app, "app" stands in both places, as the round trip test expects.
TEST(NSUserDefaults, StandardDefaultsFollowTheBundleIdentifier) {
    PlatformSandbox sandbox(PlatformSandbox::fixtureApp("sample"));
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults->filePath(),
              sandbox.containerRoot() +
                  "/Containers/com.example.sample/Library/Preferences/com.example.sample.plist");
    defaults->setObject(PlistValue("v"), "k");
    EXPECT_TRUE(std::filesystem::exists(defaults->filePath()));
}

TEST(NSUserDefaults, SuitesLiveInTheAppGroupAndShareStateInTheProcess) {
    PlatformSandbox sandbox(PlatformSandbox::fixtureApp("sample"));
    auto first = NSUserDefaults::initWithSuiteName(kSuite);
    auto second = NSUserDefaults::initWithSuiteName(kSuite);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filePath(), suiteFile(sandbox, kSuite));
    // Registered values are not written to the file, so the second object can see this one only if
    // they are kept per suite in the process, not per object.
    first->registerDefaults({{"registered", 1}});
    first->setObject(PlistValue("shared"), "key");
    EXPECT_EQ(second->stringForKey("key"), "shared");
    EXPECT_EQ(second->integerForKey("registered"), 1);
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults()->objectForKey("key")) << "the app's own stay apart";
    // An empty suite name selects the same file as the standard defaults.
    EXPECT_EQ(NSUserDefaults::initWithSuiteName("")->filePath(),
              NSUserDefaults::standardUserDefaults()->filePath());
}

TEST(NSUserDefaults, RefusesSuiteNamesThePlatformRefuses) {
    PlatformSandbox sandbox(PlatformSandbox::fixtureApp("sample"));
    // The first name is the running app's own identifier, which already belongs to the standard
    // defaults. The dotted and slashed names are refused because a suite name becomes part of a
    // path.
    for (const char* name : {"com.example.sample", "NSGlobalDomain", ".", "..", "../escape", "a/b"}) {
        EXPECT_FALSE(NSUserDefaults::initWithSuiteName(name)) << name;
    }
    EXPECT_TRUE(NSUserDefaults::initWithSuiteName("group.other"));

    // Made directly, past the check: it still writes nowhere outside the container.
    NSLogCapture log;
    // The constructor cannot answer with null as initWithSuiteName does, so the refusal shows at
    // use: the write is dropped, the read is empty and synchronize() is false.
    auto escaping = std::make_shared<NSUserDefaults>("../../escape");
    escaping->setObject(PlistValue("v"), "k");
    EXPECT_FALSE(escaping->objectForKey("k"));
    EXPECT_FALSE(escaping->synchronize());
    EXPECT_TRUE(log.contains("cannot name a file"));
    EXPECT_FALSE(std::filesystem::exists(sandbox.containerRoot() + "/../escape.plist"));
}

// Counts calls of the overridden string getter, which shows that initWithSuiteName builds the
// requested class and not the base.
class WrappedDefaults : public NSUserDefaults {
public:
    using NSUserDefaults::NSUserDefaults;
    std::optional<std::string> stringForKey(const std::string& key) const override {
        ++reads;
        return NSUserDefaults::stringForKey(key);
    }
    // Mutable because the override must stay const to match the base method.
    mutable int reads = 0;
};

TEST(NSUserDefaults, ASubclassIsMadeForASuiteTheSameWay) {
    PlatformSandbox sandbox;
    // The template argument picks the class to construct, and the pointer comes back as that type,
    // so `reads` is reachable without a cast.
    auto wrapped = NSUserDefaults::initWithSuiteName<WrappedDefaults>(kSuite);
    ASSERT_TRUE(wrapped);
    wrapped->setObject(PlistValue("v"), "k");
    EXPECT_EQ(wrapped->stringForKey("k"), "v");
    EXPECT_EQ(wrapped->reads, 1);
    // A plain object of the same suite sees the value, so the subclass changes neither the file
    // nor the format.
    EXPECT_EQ(NSUserDefaults::initWithSuiteName(kSuite)->stringForKey("k"), "v");
}

TEST(NSUserDefaults, ACorruptFileReadsAsEmptyIsLoggedAndKeptAsideByTheNextWrite) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    defaults->setObject(PlistValue("before"), "old");
    std::string file = defaults->filePath();
    // Keeps the bytes of a valid file so that the first case can cut them in half.
    auto good = NSData::dataWithContentsOfFile(file);
    ASSERT_TRUE(good);

    // `inABatch` selects the way the repairing write is made, since a plain write and a batch must
    // both set the bad file aside.
    struct Case {
        const char* name;
        NSData contents;
        bool inABatch;
    };
    // The last case parses without error, but its root is an array; a file counts as readable only
    // if it holds a dictionary.
    std::vector<Case> cases = {
        {"truncated", NSData(good->bytes().data(), good->length() / 2), false},
        {"garbage", NSData::dataWithString("\x01\x02not a plist"), true},
        {"empty", NSData(), false},
        {"not a dictionary",
         *NSPropertyListSerialization::dataWithPropertyList(PlistArray{1}, NSPropertyListXMLFormat_v1_0),
         true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(test.contents.writeToFile(file, false));
        // Made anew for each case, after the bad file is in place, so the line count below starts
        // at zero.
        NSLogCapture log;
        EXPECT_FALSE(defaults->objectForKey("old"));
        EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
        EXPECT_EQ(defaults->integerForKey("old"), 0);
        // Three reads have gone before, yet a single line is expected: the report belongs to the
        // bad file, not to each read.
        ASSERT_EQ(log.lines().size(), 1u) << "reported once for one bad file";
        EXPECT_NE(log.lines()[0].find(file), std::string::npos) << log.lines()[0];

        if (test.inABatch)
            defaults->performBatchUpdates([&] { defaults->setObject(PlistValue("after"), "new"); });
        else
            defaults->setObject(PlistValue("after"), "new");
        // Setting a bad file aside is not a failed write, so this stays true.
        EXPECT_TRUE(defaults->synchronize());
        EXPECT_EQ(defaults->stringForKey("new"), "after");
        auto stored = NSPropertyListSerialization::propertyListWithContentsOfFile(file);
        ASSERT_TRUE(stored) << "the write started a new file";
        EXPECT_EQ(*stored, PlistValue(PlistDictionary{{"new", "after"}}));
        // What the bad file held is kept for whoever can recover it, and the log says where.
        int keptCopies = 0;
        for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
            std::string name = entry.path().string();
            // Searching backward from position 0 can match only at the start, which makes this a
            // prefix test.
            if (name.rfind(file + ".unreadable-", 0) != 0)
                continue;
            if (NSData::dataWithContentsOfFile(name)->bytes() == test.contents.bytes()) {
                ++keptCopies;
                EXPECT_TRUE(log.contains(name));
            }
            // Cleared away so that the next case counts its own copy alone.
            std::filesystem::remove(name);
        }
        EXPECT_EQ(keptCopies, 1);
    }
}

// A text or key with NUL would be cut at the NUL by the file format: it is refused, and what
// is stored stays as it was.
TEST(NSUserDefaults, TextsWithNULAreRefusedNotCutShort) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    defaults->setObject(PlistValue("kept"), "nul");
    NSLogCapture log;
    // The explicit length keeps the NUL and the part after it; a plain literal would end at "nul".
    // That is also the key stored above, so a key cut short would overwrite "kept".
    defaults->setObject(PlistValue("overwritten?"), std::string("nul\0key", 7));
    EXPECT_FALSE(defaults->synchronize());
    defaults->setObject(PlistValue(std::string("a\0b", 3)), "value");
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_TRUE(log.contains("NUL"));
    EXPECT_EQ(defaults->stringForKey("nul"), "kept");
    EXPECT_FALSE(defaults->objectForKey("value"));
    // A new object is asked as well, to show that neither refused write left anything in the
    // suite.
    EXPECT_EQ(NSUserDefaults::initWithSuiteName(kSuite)->dictionaryRepresentation(),
              (PlistDictionary{{"nul", "kept"}}));
}

TEST(NSUserDefaults, AFailedWriteIsLoggedNotFatal) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    // A file where the Preferences folder should be: no process, root included, can
    // write the defaults there.
    std::string folder = std::filesystem::path(defaults->filePath()).parent_path();
    // Creates the path down to the parent of Preferences, leaving the file put in its place as the
    // sole obstacle.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    ASSERT_TRUE(NSData::dataWithString("in the way").writeToFile(folder, false));
    NSLogCapture log;
    defaults->setObject(PlistValue("v"), "k");
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_TRUE(log.contains(defaults->filePath()));
    // A value that could not be stored is not served from memory either: reads agree with the
    // disk.
    EXPECT_FALSE(defaults->objectForKey("k"));

    std::filesystem::remove(folder);
    // The Preferences folder no longer exists at this point, so this write has to create it too.
    defaults->setObject(PlistValue("v"), "k");
    EXPECT_TRUE(defaults->synchronize()) << "the next good write clears the failure";
    EXPECT_EQ(defaults->stringForKey("k"), "v");
}

// Starts one helper that is to store `count` values under keys beginning with `prefix`. Returns
// its process id, or -1 if it could not be started; the caller has to wait for the process.
pid_t spawnWriter(const std::string& root, const std::string& prefix, int count) {
    std::string program = CVX_BINARY_DIR "/defaults_writer";
    std::string countText = std::to_string(count);
    // The argument list takes non-const pointers, hence the casts, and must end with a null. The
    // strings need to live only until the spawn returns, because the child gets its own copy.
    std::vector<char*> argv = {program.data(),
                               const_cast<char*>(root.c_str()),
                               const_cast<char*>(kSuite),
                               const_cast<char*>(prefix.c_str()),
                               countText.data(),
                               nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number directly, so anything but zero is a failure.
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

TEST(NSUserDefaults, ProcessesSharingASuiteLoseNoWrite) {
    PlatformSandbox sandbox;
    ASSERT_EQ(::access(CVX_BINARY_DIR "/defaults_writer", X_OK), 0)
        << "build the defaults_writer target (tests/helpers/platform_foundation/defaults_writer.cpp)";
    constexpr int kWrites = 200;
    // Both writers start before either is waited for, so that their writes overlap.
    pid_t first = spawnWriter(sandbox.containerRoot(), "first.", kWrites);
    pid_t second = spawnWriter(sandbox.containerRoot(), "second.", kWrites);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (pid_t pid : {first, second}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The exit status has a meaning only for a process that exited by itself, so this check
        // comes before reading it.
        ASSERT_TRUE(WIFEXITED(status)) << "writer " << pid << " died";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    auto all = defaults->dictionaryRepresentation();
    EXPECT_EQ(all.size(), 2u * kWrites);
    int missing = 0;
    for (const char* prefix : {"first.", "second."}) {
        for (int i = 0; i < kWrites; ++i) {
            // Key and number must match: "first.7" has to hold 7. Mismatches are counted, so a
            // failure reports one total instead of hundreds of lines.
            auto value = defaults->objectForKey(prefix + std::to_string(i));
            if (!value || value->integer() != i)
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    // Nothing but the file and its lock is left in the folder.
    auto folder = std::filesystem::path(defaults->filePath()).parent_path();
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted before comparing. A leftover
    // temporary file or a copy set aside as unreadable would appear here as an extra entry.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{std::string(kSuite) + ".plist",
                                                 std::string(kSuite) + ".plist.lock"}));
}

TEST(NSUserDefaults, ABatchIsOneChangeStoredWhenItEnds) {
    PlatformSandbox sandbox;
    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    defaults->setObject(PlistValue("old"), "kept");
    // Reads the raw file without NSUserDefaults, so it sees what is on disk and not what a batch
    // still holds back. Bytes that do not parse to a dictionary answer false.
    auto fileHolds = [&](const std::string& key) {
        std::ifstream in(suiteFile(sandbox, kSuite), std::ios::binary);
        // The extra parentheses around the first argument keep the line from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto plist = NSPropertyListSerialization::propertyListWithData(NSData(std::move(bytes)));
        return plist && plist->dictionary() && plist->dictionary()->count(key) > 0;
    };

    defaults->performBatchUpdates([&] {
        defaults->setObject(PlistValue("1"), "a");
        defaults->setObject(PlistValue("2"), "b");
        defaults->removeObjectForKey("kept");
        EXPECT_EQ(defaults->stringForKey("a"), "1") << "reads inside see the batch's writes";
        EXPECT_FALSE(defaults->objectForKey("kept"));
        EXPECT_EQ(NSUserDefaults::initWithSuiteName(kSuite)->stringForKey("b"), "2")
            << "so does another object of the suite in this thread";
        EXPECT_FALSE(fileHolds("a")) << "the file is written when the batch ends";
    });
    EXPECT_TRUE(fileHolds("a"));
    EXPECT_TRUE(fileHolds("b"));
    EXPECT_FALSE(fileHolds("kept"));

    // What a batch did before it threw is stored, as single writes would have been.
    EXPECT_THROW(defaults->performBatchUpdates([&] {
        defaults->setObject(PlistValue("3"), "c");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // The exception reaches the caller, yet "c" is on disk: leaving the batch by a throw stores
    // its changes as a normal end does.
    EXPECT_TRUE(fileHolds("c"));
    EXPECT_TRUE(defaults->synchronize());
}

TEST(NSUserDefaults, BatchesOfProcessesSharingASuiteDoNotInterleave) {
    PlatformSandbox sandbox;
    const std::string program = CVX_BINARY_DIR "/defaults_counter";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << "build the defaults_counter target";
    constexpr int kSteps = 150;
    std::string steps = std::to_string(kSteps);
    std::vector<pid_t> counters;
    for (int i = 0; i < 2; ++i) {
        // The arguments are the container root, the suite, the key to count in and the number of
        // steps.
        std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                                   const_cast<char*>(sandbox.containerRoot().c_str()),
                                   const_cast<char*>(kSuite),
                                   const_cast<char*>("n"),
                                   steps.data(),
                                   nullptr};
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        counters.push_back(pid);
    }
    // This process counts too, from its two threads.
    auto defaults = NSUserDefaults::initWithSuiteName(kSuite);
    // Reading and writing back share one batch. As separate calls, two counters could both read 7
    // and both store 8, losing a step.
    auto count = [&] {
        for (int i = 0; i < kSteps; ++i)
            defaults->performBatchUpdates(
                [&] { defaults->setInteger(defaults->integerForKey("n") + 1, "n"); });
    };
    // Both threads use the same object, so a batch has to keep out other threads of this process
    // as well as other processes.
    std::thread other(count);
    count();
    other.join();
    // The total is final once both helpers have ended, so they are waited for before it is read.
    for (pid_t pid : counters) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Two processes and two threads take 150 steps each, 600 in all; one lost update would leave
    // the total short.
    EXPECT_EQ(defaults->integerForKey("n"), 4 * kSteps)
        << "no step read a count that another step was changing";
}

}  // namespace
