/*
 * A host's life is followed here from start through bundle loading, reload and failure, along with
 * console output, timers and promise jobs. The fixture writes a script as the main bundle, starts
 * the host and records notifications and log lines, which the tests then compare with values read
 * back through eval. A load ends either in a loaded notification or in a recorded failure, so
 * tests of failing bundles call start directly and wait for the failure, as waiting for the load
 * would be in vain.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "RuntimeFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTNotifications.h"

namespace {

using HostTest = RuntimeFixture;

TEST_F(HostTest, LoadingPostsWillStartThenBundleLoadedWithTheInstanceAsSender) {
    std::vector<std::string> order;
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(&order, RCTJavaScriptWillStartLoadingNotification, nullptr,
                       [&](const NSNotification&) { order.push_back("will-start"); });
    center.addObserver(&order, RCTInstanceDidLoadBundleNotification, nullptr,
                       [&](const NSNotification&) { order.push_back("loaded"); });
    makeHost("console.log('main bundle ran')");
    ASSERT_TRUE(startAndWaitForLoad());
    // The observers write to a local vector by reference, so they have to go before it does. Its
    // address was the key for both, which lets one call remove them together.
    center.removeObserver(&order);

    EXPECT_EQ(order, (std::vector<std::string>{"will-start", "loaded"}));
    EXPECT_TRUE(loadFailures.empty());
    // The two notifications differ in their sender: the host announces the start, the new instance
    // announces the loaded bundle.
    ASSERT_EQ(willStartSenders.size(), 1u);
    EXPECT_EQ(willStartSenders[0], host);
    ASSERT_EQ(loadedSenders.size(), 1u);
    EXPECT_EQ(loadedSenders[0], host->instance());
    EXPECT_EQ(host->instance()->host(), host);
    // console.log goes to the runtime's logging hook as a script message.
    auto lines = logs();
    auto ran =
        std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.message == "main bundle ran"; });
    ASSERT_NE(ran, lines.end());
    EXPECT_EQ(ran->source, RCTLogSource::JavaScript);
    EXPECT_EQ(ran->level, RCTLogLevel::Info);
}

// Console arguments are joined with spaces; objects and arrays appear as JSON, null and undefined
// as words.
TEST_F(HostTest, ConsoleLevelsAndValuesReachTheLoggingHook) {
    makeHost("console.warn('careful', {a: 1}, [2]); console.error('bad', 3, null, undefined);");
    ASSERT_TRUE(startAndWaitForLoad());
    auto lines = logs();
    // Searching one copied list keeps the returned iterators comparable with lines.end().
    auto find = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](auto& l) { return l.message == text; });
    };
    ASSERT_NE(find("careful {\"a\":1} [2]"), lines.end());
    EXPECT_EQ(find("careful {\"a\":1} [2]")->level, RCTLogLevel::Warning);
    ASSERT_NE(find("bad 3 null undefined"), lines.end());
    EXPECT_EQ(find("bad 3 null undefined")->level, RCTLogLevel::Error);
}

TEST_F(HostTest, ReloadStartsAFreshContextAndPostsBothNotificationsAgain) {
    makeHost("globalThis.loads = (globalThis.loads || 0) + 1;");
    ASSERT_TRUE(startAndWaitForLoad());
    // Kept so that the old instance can still be questioned after the reload has replaced it.
    auto first = host->instance();
    eval("globalThis.leftOver = 'from before'");
    EXPECT_EQ(eval("typeof leftOver"), "string");

    ASSERT_TRUE(reloadAndWaitForLoad());
    EXPECT_EQ(willStartLoading, 2);
    EXPECT_EQ(bundleLoaded, 2);
    auto second = host->instance();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(loadedSenders.back(), second);
    // typeof gives "undefined" for a name that does not exist instead of throwing, so it can probe
    // for leftovers. The counter agrees: it would be 2 if the global object had survived.
    EXPECT_EQ(eval("typeof leftOver"), "undefined");
    EXPECT_EQ(eval("loads"), 1);
    // The old instance answers nothing any more.
    NSErrorPtr error;
    // A call on the replaced instance returns null and reports through the error argument instead
    // of throwing.
    EXPECT_TRUE(first->evaluateScriptSync("1", {}, &error).is_null());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RCTRuntimeErrorInstanceInvalid);
}

TEST_F(HostTest, AMissingMainBundleIsLoggedAndTheHostStaysUsable) {
    auto url = NSURL::fileURLWithPath(dir->join("absent.js"));
    host = RCTHost::create([url] { return url; });
    host->start();
    EXPECT_TRUE(waitFor([&] { return hasLog("Could not load the bundle " + url->absoluteString()); }));
    // The start is announced before the file is read, so a missing bundle still counts as one
    // start, with no load.
    EXPECT_EQ(willStartLoading, 1);
    EXPECT_EQ(bundleLoaded, 0);

    // Once the file is there a reload loads it.
    std::ofstream(dir->join("absent.js")) << "globalThis.ok = true;";
    // The stream above was a temporary and is already closed, so the reload finds the complete
    // file.
    ASSERT_TRUE(reloadAndWaitForLoad());
    EXPECT_EQ(eval("ok"), true);
}

TEST_F(HostTest, AThrowingMainBundleIsLoggedWithFileAndLineAndNotAnnounced) {
    makeHost("var fine = 1;\n\nthrow new Error('broken bundle');\n");
    host->start();
    EXPECT_TRUE(waitForLog("broken bundle"));
    auto lines = logs();
    auto failure = std::find_if(lines.begin(), lines.end(),
                                [](auto& l) { return l.message.find("broken bundle") != std::string::npos; });
    ASSERT_NE(failure, lines.end());
    EXPECT_EQ(failure->level, RCTLogLevel::Error);
    EXPECT_EQ(failure->file, host->bundleURL()->absoluteString());
    EXPECT_EQ(failure->line, 3);
    EXPECT_EQ(bundleLoaded, 0);
    EXPECT_FALSE(host->instance()->isLoaded());
    // The context itself still runs scripts.
    EXPECT_EQ(eval("fine + 1"), 2);
}

// Each row gets a host and a file of its own, named after the case. Whatever the cause, there must
// be exactly one failure, carrying a reason that names the bundle's URL.
TEST_F(HostTest, AMainBundleThatDoesNotLoadIsAnnouncedWithTheReason) {
    struct Case {
        const char* name;
        const char* source;  // null: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing", nullptr, "Could not load the bundle "},
        {"syntax error", "var fine = 1;\nvar = ;\n", "SyntaxError"},
        {"top-level throw", "var fine = 1;\n\nthrow new Error('broken bundle');\n",
         "Error: broken bundle (at "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto url = NSURL::fileURLWithPath(dir->join(std::string(c.name) + ".js"));
        if (c.source)
            writeBundle(std::string(c.name) + ".js", c.source);
        host = RCTHost::create([url] { return url; });
        // Emptied for each row, so the single entry expected below belongs to this host.
        loadFailures.clear();
        host->start();
        ASSERT_TRUE(waitFor([&] { return !loadFailures.empty(); }));
        // Draining the main loop lets a second announcement, if there were one, arrive before the
        // count is checked.
        NSRunLoop::mainRunLoop().runUntilIdle();
        ASSERT_EQ(loadFailures.size(), 1u);
        EXPECT_EQ(loadFailures[0].first, host);
        // Each entry pairs the sender with its user info; a missing reason becomes an empty string
        // and fails the searches below.
        auto reason = loadFailures[0].second.value("error", "");
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_NE(reason.find(url->absoluteString()), std::string::npos) << reason;
        EXPECT_EQ(bundleLoaded, 0);
        // The next round replaces the host, so this one is shut down first.
        host->invalidate();
    }
}

TEST_F(HostTest, FurtherBundlesEvaluateIntoTheRunningInstance) {
    makeHost("globalThis.parts = ['main'];");
    ASSERT_TRUE(startAndWaitForLoad());
    auto moduleA = writeBundle("a.js", "parts.push('a');");
    auto broken = writeBundle("broken.js", "parts.push('b');\nundefinedFunction();");
    auto missing = NSURL::fileURLWithPath(dir->join("missing.js"));
    std::vector<std::string> results;
    // Results are checked by position, so the completions must also come in the order of the
    // calls. A null error means success.
    auto record = [&](NSErrorPtr error) { results.push_back(error ? error->localizedDescription() : "ok"); };
    auto instance = host->instance();
    instance->evaluateJavaScript(moduleA, record);
    instance->evaluateJavaScript(broken, record);
    instance->evaluateJavaScript(missing, record);
    ASSERT_TRUE(waitFor([&] { return results.size() == 3; }));
    EXPECT_EQ(results[0], "ok");
    EXPECT_NE(results[1].find("ReferenceError"), std::string::npos) << results[1];
    EXPECT_NE(results[1].find(broken->absoluteString() + ":2"), std::string::npos) << results[1];
    EXPECT_NE(results[2].find("Could not load the bundle"), std::string::npos);
    // The 'b' stays: statements that ran before the exception are not undone. The loaded count
    // remains 1 because further bundles are not announced as a load.
    EXPECT_EQ(eval("parts"), ScriptValue::array({"main", "a", "b"}));
    EXPECT_EQ(bundleLoaded, 1);
}

TEST_F(HostTest, TimersRunOnThePlatformClock) {
    makeHost(R"JS(
        globalThis.fired = [];
        setTimeout((what) => fired.push(what), 100, 'once');
        const cancelled = setTimeout(() => fired.push('cancelled'), 50);
        clearTimeout(cancelled);
        globalThis.ticker = setInterval(() => {
            fired.push('tick');
            if (fired.filter((f) => f === 'tick').length === 3) clearInterval(ticker);
        }, 40);
        setTimeout(() => { throw new Error('timer failed'); }, 10);
    )JS");
    ASSERT_TRUE(startAndWaitForLoad());
    // The bundle has already set its timers at this point, and the offsets below count from here.
    double start = PlatformClock::now();
    auto firedAfter = [&](double seconds) {
        // Offsets are measured from start, not from the previous call: going from 0.040 to 0.099
        // advances the clock by 0.059.
        PlatformClock::advance(start + seconds - PlatformClock::now());
        // The firings were handed to the script thread; let it run them.
        eval("0");
        return eval("fired");
    };
    // The interval is due at 40, 80 and 120 ms and the single timer at 100 ms. Hence one tick at
    // 40, two at 99, then "once" at 100, and the third tick in the last jump. There the interval
    // clears itself, so a whole second adds no more.
    EXPECT_EQ(firedAfter(0.039), ScriptValue::array());
    EXPECT_EQ(firedAfter(0.040), ScriptValue::array({"tick"}));
    EXPECT_EQ(firedAfter(0.099), ScriptValue::array({"tick", "tick"}));
    EXPECT_EQ(firedAfter(0.100), ScriptValue::array({"tick", "tick", "once"}));
    EXPECT_EQ(firedAfter(1.0), ScriptValue::array({"tick", "tick", "once", "tick"}));
    // An exception in a timer goes to the error handler; the runtime carries on.
    EXPECT_TRUE(hasLog("Uncaught Error: timer failed"));
}

TEST_F(HostTest, PromiseJobsRunBeforeTheNextTask) {
    makeHost("globalThis.order = []; Promise.resolve().then(() => order.push('job')); order.push('sync');");
    ASSERT_TRUE(startAndWaitForLoad());
    EXPECT_EQ(eval("order"), ScriptValue::array({"sync", "job"}));
    // The value is 3 because the script's result is taken before its promise job runs: sync, job
    // and x. The job follows before the next eval, which sees "later" as the fourth entry.
    EXPECT_EQ(eval("order.push('x'); Promise.resolve().then(() => order.push('later')); order.length"), 3);
    EXPECT_EQ(eval("order"), ScriptValue::array({"sync", "job", "x", "later"}));
}

}  // namespace
