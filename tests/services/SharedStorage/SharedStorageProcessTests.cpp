/*
 * Runs two apps as separate processes over one group's stored defaults and checks what each sees
 * of the other's writes. The fixture writes a package per app, wraps a test's script and starts
 * the peer program on it. A script's reports come back through a pipe, where a reader thread
 * parses them into a queue that nextResult() empties; proceed() goes the other way and lets a
 * waiting script run on. Tests take the reports they need before finish(), which drops the rest,
 * and then open the same suite in their own process to look at what was stored.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/InstalledApplications.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/services/SharedStorage/SharedStorageAppPackage.h"

// posix_spawn takes the environment explicitly; passing this one gives the peer the test's own.
extern char** environ;

namespace {

constexpr const char* kPeerProgram = CVX_BINARY_DIR "/shared_storage_peer";
constexpr const char* kPeerGroup = "group.com.maker.shared";

// One app of the maker's running in a process of its own (tests/helpers/services/
// shared_storage_peer.cpp): its script's reports come back as the lines "RESULT <json>".
class SharedStoragePeerProcess {
public:
    SharedStoragePeerProcess(const std::string& containerRoot, const std::string& package,
                             const std::string& script) {
        int input[2], output[2];
        // Close-on-exec keeps a peer started later from inheriting this one's pipe ends. If it
        // held a copy of the write end of this input, closing input_ here would not give this peer
        // end of file.
        EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // dup2 clears close-on-exec on the new descriptor, so the peer keeps descriptors 0 and 1
        // while the original pipe ends close at exec.
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        std::vector<std::string> arguments = {kPeerProgram, containerRoot, package, script};
        std::vector<char*> argv;
        // argv points into the strings of arguments, so that vector must stay unchanged until
        // posix_spawn has returned.
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&pid_, kPeerProgram, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        // This process has just closed its copies of the peer's ends. With no write end of the
        // output left here, the peer's exit reaches readOutput() as end of file.
        input_ = input[1];
        output_ = ::fdopen(output[0], "r");
        // The output is read all the time: an app that logs into a full pipe would stop,
        // perhaps holding the suite's lock that the other app waits for.
        reader_ = std::thread([this] { readOutput(); });
    }
    // The order matters. Closing the input first gives end of file to a peer still reading it,
    // then finish() drains and reaps the process unless the test has already done so. The stream
    // is closed only after the join, because the reader thread uses it until its last getline.
    ~SharedStoragePeerProcess() {
        if (input_ >= 0)
            ::close(input_);
        if (pid_ > 0)
            finish();
        if (reader_.joinable())
            reader_.join();
        if (output_)
            std::fclose(output_);
    }

    // The next report, in the order the script made them; null when the process ended first.
    ScriptValue nextResult() {
        std::unique_lock lock(mutex_);
        // ended_ only ends the wait; an empty queue decides the null. Reports made just before the
        // process ended are therefore still handed out one by one. A script should not report null
        // itself, since callers take that as the end.
        changed_.wait(lock, [&] { return !results_.empty() || ended_; });
        if (results_.empty())
            return ScriptValue();
        ScriptValue result = std::move(results_.front());
        results_.pop_front();
        return result;
    }
    // Releases the script's Peer.waitForInput().
    void proceed() { EXPECT_EQ(::write(input_, "go\n", 3), 3); }
    // The exit status; -1 when the process did not exit normally.
    int finish() {
        // Waits for the end of the output by discarding the remaining reports, and only then reaps
        // the process.
        while (nextResult() != nullptr) {
        }
        int status = 0;
        pid_t waited = ::waitpid(pid_, &status, 0);
        // Tells the destructor that the process is already reaped. A test calls finish() at most
        // once, because waitpid with pid 0 would wait for any child in the process group.
        pid_ = 0;
        if (waited <= 0 || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

private:
    // Runs on reader_ until the peer's output ends. Lines without the "RESULT " prefix, such as
    // logs, are read and dropped, which keeps the pipe from filling.
    void readOutput() {
        char* line = nullptr;
        size_t size = 0;
        // getline reuses and enlarges one buffer across the calls, so it is freed once, after the
        // loop.
        while (::getline(&line, &size, output_) > 0) {
            std::string text(line);
            if (text.rfind("RESULT ", 0) != 0)
                continue;
            std::lock_guard lock(mutex_);
            // Skips the seven characters of "RESULT "; the newline left at the end is only white
            // space to the JSON parser.
            results_.push_back(ScriptValue::parse(text.substr(7)));
            changed_.notify_all();
        }
        std::free(line);
        // ended_ changes under the mutex, so a waiter cannot test it, miss the notification and
        // then sleep for good.
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    pid_t pid_ = 0;
    int input_ = -1;
    FILE* output_ = nullptr;
    std::thread reader_;
    // Guards results_ and ended_, which the reader thread writes and the test's thread reads.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ScriptValue> results_;
    bool ended_ = false;
};

// Apps A and B installed on one device, sharing the group: A's writes of "color" go to B,
// "size" goes both ways, "same" too.
class SharedStorageProcessesFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(kPeerProgram, X_OK), 0) << "build the shared_storage_peer target";
        for (const char* app : {"A", "B"}) {
            SharedStorageAppPackage{std::string(app), std::string(kPeerGroup),
                                    sharedStorageTestConfiguration(1, rules())}
                .writeTo(packages.join(app));
            // Adding 32 turns the capital into its small letter, 'A' (65) into 'a' (97), so app A
            // is installed with the scheme "appa" and B with "appb".
            InstalledApplications::install(std::string("com.maker.") + app,
                                           {std::string("app") + char(app[0] + 32)});
        }
    }
    // SetUp() runs after construction, so a derived fixture's override is the one written into the
    // packages.
    virtual std::string rules() const {
        return R"([
          {"key": "color", "app1": "A", "app2": "B", "relation": "=>"},
          {"key": "size", "app1": "A", "app2": "B", "relation": "<=>"},
          {"key": "same", "app1": "A", "app2": "B", "relation": "<=>"}])";
    }
    // Wraps the body in an async function so that it can await. A body that completes exits with
    // 0; one that throws reports {error: "<code> <message>"} and exits with 1, which a test sees
    // in nextResult() and finish().
    SharedStoragePeerProcess start(const std::string& app, const std::string& body) {
        // The counter gives each start a script file of its own, even for the same app.
        std::string script = packages.join(app + "-script-" + std::to_string(++scripts) + ".js");
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete on disk before the peer starts.
        std::ofstream(script)
            << "const S = NativeModules.SharedStorage, Peer = NativeModules.Peer;\n"
            << "(async () => {\n"
            << body << "\n})().then(() => Peer.finish(0), (e) => {\n"
            << "  Peer.report({ error: String(e.code) + ' ' + String(e.message) }); Peer.finish(1);\n"
            << "});\n";
        // Built directly in the caller's variable. The object cannot be moved: it holds a mutex,
        // and its reader thread has captured this.
        return SharedStoragePeerProcess(sandbox.containerRoot(), packages.join(app), script);
    }

    // The peers get this sandbox's container root, so a suite opened in the test is the one they
    // write.
    PlatformSandbox sandbox;
    TempDirectory packages{"cvx-shared-storage-apps"};
    int scripts = 0;
};

// Listens, tells the test it is ready, waits for it, becomes active and reports what it got.
const char* const kListenThenBecomeActive = R"JS(
  const events = [];
  new NativeEventEmitter(S).addListener('SharedStorage_onSet', (e) => events.push(e));
  await S.isEnabled();  // after the listener's start on the module's queue
  Peer.report({ ready: events.length });
  await Peer.waitForInput();
  Peer.report({ beforeActive: events.length });
  await Peer.becomeActive();
  Peer.report({ events, color: await S.get('color', null), colorAtA: await S.get('color', 'A') });
)JS";

TEST_F(SharedStorageProcessesFixture, AValueSetByOneAppReachesTheOtherAndItsScriptsOnActivation) {
    // B's "ready" report is awaited before A starts, so the listener is in place when A writes. A
    // has exited before B goes on, so the message is already stored when B becomes active.
    auto b = start("B", kListenThenBecomeActive);
    EXPECT_EQ(b.nextResult(), (ScriptValue{{"ready", 0}}));

    auto a = start("A", "await S.set('color', 'red'); Peer.report(await S.get('color', 'B'));");
    EXPECT_EQ(a.nextResult(), "red") << "the rule wrote B's value at once";
    EXPECT_EQ(a.finish(), 0);

    b.proceed();
    // A's write is stored by now, yet no event may have reached B's scripts before the activation.
    EXPECT_EQ(b.nextResult(), (ScriptValue{{"beforeActive", 0}}));
    EXPECT_EQ(b.nextResult(), (ScriptValue{{"events", {{{"key", "color"}, {"value", "red"}}}},
                                           {"color", "red"},
                                           {"colorAtA", "red"}}));
    EXPECT_EQ(b.finish(), 0);
    // A message lies under "update@<app>@<key>", apart from the value itself, which stays under
    // "B_color".
    EXPECT_FALSE(NSUserDefaults::initWithSuiteName(kPeerGroup)->objectForKey("update@B@color"))
        << "a delivered message is gone";
}

TEST_F(SharedStorageProcessesFixture, AMutualRuleCarriesAWriteBackToAnAppThatWasNotRunning) {
    // B exits before A starts, so "size" can reach A only through what the suite keeps.
    auto b = start("B", "await S.set('size', 'big'); await S.set('color', 'blue');");
    EXPECT_EQ(b.finish(), 0);

    // This script never calls becomeActive(): listening must be enough to hand over the message
    // that was waiting.
    auto a = start("A", R"JS(
      const events = [];
      new NativeEventEmitter(S).addListener('SharedStorage_onSet', (e) => events.push(e));
      await S.isEnabled();
      Peer.report({ events, size: await S.get('size', null), color: await S.get('color', null) });
    )JS");
    EXPECT_EQ(
        a.nextResult(),
        (ScriptValue{{"events", {{{"key", "size"}, {"value", "big"}}}}, {"size", "big"}, {"color", nullptr}}))
        << "color goes from A to B only";
    EXPECT_EQ(a.finish(), 0);
}

TEST_F(SharedStorageProcessesFixture, AppsWritingAtOnceLoseNoWrite) {
    constexpr int kWrites = 100;
    auto writer = [&](const std::string& app) {
        return start(app, "for (let i = 0; i < " + std::to_string(kWrites) +
                              "; i++) {\n"
                              "  await S.set('" +
                              app +
                              ".' + i, String(i));\n"
                              "  await S.set('same', '" +
                              app +
                              "' + i);\n"
                              "}");
    };
    // Both peers are started before either is waited for, so that their loops overlap and compete
    // for the suite.
    auto a = writer("A");
    auto b = writer("B");
    EXPECT_EQ(a.finish(), 0);
    EXPECT_EQ(b.finish(), 0);

    auto suite = NSUserDefaults::initWithSuiteName(kPeerGroup);
    int missing = 0;
    for (const char* app : {"A", "B"}) {
        for (int i = 0; i < kWrites; ++i) {
            // A value lies under "<app>_<key>". The key already begins with the app's name, so A's
            // seventh counter is read as "A_A.7". An absent value compares unequal and counts as
            // missing.
            auto value = suite->stringForKey(std::string(app) + "_" + app + "." + std::to_string(i));
            if (value != std::to_string(i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
    // Both apps' "same" hold one of the last writes, each written whole.
    const std::string last = std::to_string(kWrites - 1);
    // The mutual rule has both apps writing both entries. With 100 writes the last number is 99,
    // so each entry must read "A99" or "B99".
    for (const char* entry : {"A_same", "B_same"}) {
        auto value = suite->stringForKey(entry);
        EXPECT_TRUE(value == "A" + last || value == "B" + last) << entry << " = " << value.value_or("none");
    }
    // Nothing but the suite's file and its lock is left in its folder.
    auto folder = std::filesystem::path(suite->filePath()).parent_path();
    size_t entries =
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2u);
}

TEST_F(SharedStorageProcessesFixture, TheGroupFolderIsPrivateToTheUser) {
    auto a = start("A", "await S.set('color', 'red');");
    EXPECT_EQ(a.finish(), 0);
    auto suite = NSUserDefaults::initWithSuiteName(kPeerGroup);
    // The first step up drops the file's name; two more climb past its folder and that folder's
    // parent to the group's folder.
    auto group = std::filesystem::path(suite->filePath()).parent_path().parent_path().parent_path();
    auto permissions = std::filesystem::status(group).permissions();
    // Keeps only the group and other bits: 0700 leaves nothing, while 0750 would leave 0050 and
    // fail.
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// Every key of A's goes to B.
class SharedStorageMessagesFixture : public SharedStorageProcessesFixture {
protected:
    // The rule runs one way, so B's own "ack" is not carried to A; A reads it from B's values
    // instead.
    std::string rules() const override {
        return R"([{"key": "*", "app1": "A", "app2": "B", "relation": "=>"}])";
    }
};

TEST_F(SharedStorageMessagesFixture, TheReaderGetsEveryFinalValueWhileTheWriterRewritesItsMessages) {
    // A sets each key four times a round while B becomes active again and again, so that B
    // reads messages that A is rewriting. At the end of each round B's scripts must have
    // the last value of every key; B then lets A start the next round.
    constexpr int kRounds = 50, kPasses = 3, kKeys = 4;
    // Both scripts get the same constants, so they agree on what the last value of a round looks
    // like.
    const std::string constants = "const ROUNDS = " + std::to_string(kRounds) +
                                  ", PASSES = " + std::to_string(kPasses) +
                                  ", KEYS = " + std::to_string(kKeys) + ";\n";
    // A sets "round" after the keys, so once B has seen it the final values must have arrived too.
    // Passes run from 0 to 2, so in round 7 each key must read "7.2".
    auto b = start("B", constants + R"JS(
      const last = {};
      new NativeEventEmitter(S).addListener('SharedStorage_onSet', (e) => { last[e.key] = e.value; });
      await S.isEnabled();
      Peer.report({ ready: true });
      let activations = 0;
      for (let round = 0; round < ROUNDS; round++) {
        while (last.round !== String(round)) { await Peer.becomeActive(); activations++; }
        const missing = [];
        for (let i = 0; i < KEYS; i++) {
          if (last['k' + i] !== round + '.' + (PASSES - 1)) missing.push('k' + i + '=' + last['k' + i]);
        }
        if (missing.length) Peer.report({ round, missing });
        await S.set('ack', String(round));
      }
      Peer.report({ done: activations > ROUNDS });
    )JS");
    EXPECT_EQ(b.nextResult(), (ScriptValue{{"ready", true}}));
    // Rereads B's "ack" until it names the current round, so A never starts a round that B has not
    // checked.
    auto a = start("A", constants + R"JS(
      for (let round = 0; round < ROUNDS; round++) {
        for (let pass = 0; pass < PASSES; pass++) {
          for (let i = 0; i < KEYS; i++) await S.set('k' + i, round + '.' + pass);
        }
        await S.set('round', String(round));
        while ((await S.get('ack', 'B')) !== String(round)) {}
      }
    )JS");
    // A round with a missing value reports first and fails this comparison. "done" is true only
    // when B became active more often than there were rounds, so at least one round took several
    // activations.
    EXPECT_EQ(b.nextResult(), (ScriptValue{{"done", true}})) << "no round missed a final value";
    EXPECT_EQ(a.finish(), 0);
    EXPECT_EQ(b.finish(), 0);
}

}  // namespace
