/*
 * Calls from scripts into native modules are tested here in both directions: how arguments are
 * checked and converted, on which thread the method runs, and how a result, rejection or exception
 * finds its way back. Sample modules export one method per calling style, and the fixture
 * registers them with a host. Calls that return at once are checked through eval, while promises
 * and callbacks write to the console and are awaited in the log. Refused arguments must produce a
 * script error and leave the runtime answering.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "RuntimeFixture.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTMessageThread.h"

namespace {

// A module with a method of every shape.
class RCTSampleModule : public RCTBridgeModule {
public:
    // Scripts call a method by the name given here, and its C++ signature sets the calling style.
    // A trailing resolve and reject pair makes a promise, a trailing sender block takes a script
    // callback, a return value makes the call synchronous, and a plain void method reports nothing
    // back.
    void exportMethods(RCTMethodExporter& e) override {
        e.method("echo", &RCTSampleModule::echo);
        e.method("fail", &RCTSampleModule::fail);
        e.method("failWithError", &RCTSampleModule::failWithError);
        e.method("add", &RCTSampleModule::add);
        e.method("greet", &RCTSampleModule::greet);
        e.method("remember", &RCTSampleModule::remember);
        e.method("explode", &RCTSampleModule::explode);
        e.method("explodeQuietly", &RCTSampleModule::explodeQuietly);
        e.method("explodeNow", &RCTSampleModule::explodeNow);
        e.method("settleTwice", &RCTSampleModule::settleTwice);
        e.method("describe", &RCTSampleModule::describe);
    }
    // These entries appear to scripts as properties of the module object, beside its methods.
    ScriptValue constantsToExport() override { return {{"version", 3}, {"flavour", "vanilla"}}; }

    void echo(const ScriptValue& value, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
        resolve(value);
    }
    void fail(const std::string& code, const std::string& message, RCTPromiseResolveBlock,
              RCTPromiseRejectBlock reject) {
        reject(code, message, nullptr);
    }
    // The message is left empty on purpose of the test: the description inside the error object
    // has to take its place.
    void failWithError(RCTPromiseResolveBlock, RCTPromiseRejectBlock reject) {
        reject("E_DISK", "",
               NSError::errorWithDomain("SampleDomain", 42, {{NSLocalizedDescriptionKey, "Disk full"}}));
    }
    // The array holds the callback's arguments, so the script function receives the sum itself and
    // not an array.
    void add(double a, double b, RCTResponseSenderBlock callback) { callback(ScriptValue::array({a + b})); }
    std::string greet(const std::string& name) { return "Hello, " + name; }
    // Taking a ScriptMap limits the argument to a map, so an array is refused before this body
    // runs. The lock is needed because the test thread polls the value while the method runs
    // elsewhere.
    void remember(const ScriptMap& value) {
        std::lock_guard lock(mutex);
        remembered = value.value;
    }
    static ScriptValue lastRemembered() {
        std::lock_guard lock(mutex);
        return remembered;
    }
    void explode(RCTPromiseResolveBlock, RCTPromiseRejectBlock) {
        throw NSException(NSInvalidArgumentException, "bad things");
    }
    void explodeQuietly() { throw std::runtime_error("no result to reject"); }
    ScriptValue explodeNow() { throw std::runtime_error("sync failure"); }
    // The first answer counts; the two after it must not reach the script.
    void settleTwice(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
        resolve("first");
        reject("E_LATE", "too late", nullptr);
        resolve("second");
    }
    // Absent optionals print as "none", which makes null and missing arguments visible in the
    // result.
    std::string describe(std::optional<std::string> label, bool flag, std::optional<double> count) {
        return label.value_or("none") + "/" + (flag ? "yes" : "no") + "/" +
               (count ? std::to_string(static_cast<int>(*count)) : "none");
    }

    // Static, so a test can read the value without finding the module first. The value outlives a
    // single host, and both are used under the lock.
    static inline std::mutex mutex;
    static inline ScriptValue remembered;
};

// Where a module's methods run.
enum class Where { main, own, script };
// One class serves three placements, selected at compile time. The value own has no branch in
// methodQueue and so takes the queue the base class provides.
template <Where where>
class RCTPlacedModule : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& e) override {
        e.method("where", &RCTPlacedModule::whereAmI);
        e.method("fail", &RCTPlacedModule::fail);
    }
    void fail() { throw std::runtime_error("placed failure"); }
    dispatch_queue_t methodQueue() override {
        if constexpr (where == Where::main)
            return dispatch_get_main_queue();
        if constexpr (where == Where::script)
            return RCTJSThread();
        return RCTBridgeModule::methodQueue();
    }
    void whereAmI(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
        // Without an instance there is no host to ask for its script thread, and the answer falls
        // through to "other". The main thread is tested first.
        auto host = instance() ? instance()->host() : nullptr;
        if (NSThread::isMainThread()) {
            resolve("main");
        } else if (host && host->scriptThread().isCurrent()) {
            resolve("script");
        } else {
            resolve("other");
        }
    }
};

class NativeModuleTest : public RuntimeFixture {
protected:
    // The last registration gives both a class name and a declared name; scripts use the declared
    // one, ScriptThreadModule.
    void start(const std::string& source = "") {
        makeHost(source,
                 {RCTModuleClassOf<RCTSampleModule>("RCTSampleModule"),
                  RCTModuleClassOf<RCTPlacedModule<Where::main>>("MainModule"),
                  RCTModuleClassOf<RCTPlacedModule<Where::own>>("OwnModule"),
                  RCTModuleClassOf<RCTPlacedModule<Where::script>>("ScriptModule", "ScriptThreadModule")});
        ASSERT_TRUE(startAndWaitForLoad());
    }
    // Runs a script whose promise logs "done <json>" or "error <code>|<message>".
    void run(const std::string& expression) {
        // Calling the expression inside then turns a synchronous throw into a rejection, so both
        // kinds of failure end in the same "error" line. That line has four fields: code, message,
        // user info as JSON, and domain.
        eval("Promise.resolve().then(() => " + expression +
             ").then(v => console.log('done ' + JSON.stringify(v)),"
             " e => console.log('error ' + e.code + '|' + e.message + '|' + JSON.stringify(e.userInfo) + '|' "
             "+ e.domain))");
    }
};

// A declared name wins. Otherwise RCT is removed, but only from the front and only if something
// remains: "MyRCTModule" and plain "RCT" stay as they are.
TEST(ModuleNames, DeclaredNameElseClassNameLessThePrefix) {
    struct Case {
        const char* className;
        const char* declared;
        const char* expected;
    } cases[] = {
        {"RCTSampleModule", "", "SampleModule"}, {"CVXTurboModule", "", "CVXTurboModule"},
        {"RCTSampleModule", "Custom", "Custom"}, {"RCT", "", "RCT"},
        {"MyRCTModule", "", "MyRCTModule"},
    };
    for (auto& c : cases)
        EXPECT_EQ(RCTBridgeModuleNameForClass(c.className, c.declared), c.expected) << c.className;
}

TEST_F(NativeModuleTest, PromiseMethodsResolveAndRejectWithCodeAndMessage) {
    start();
    run("NativeModules.SampleModule.echo({a: [1, 'two', null]})");
    EXPECT_TRUE(waitForLog("done {\"a\":[1,\"two\",null]}"));
    run("NativeModules.SampleModule.fail('E_NOPE', 'it did not work')");
    // Without an error object the user info is null and the domain undefined.
    EXPECT_TRUE(waitForLog("error E_NOPE|it did not work|null|undefined"));
    // An error object fills in the message and travels with its domain and user info.
    run("NativeModules.SampleModule.failWithError()");
    EXPECT_TRUE(waitForLog("error E_DISK|Disk full|{\"NSLocalizedDescription\":\"Disk full\"}|SampleDomain"));
}

TEST_F(NativeModuleTest, APromiseSettlesOnceHoweverOftenNativeCodeAnswers) {
    start();
    run("NativeModules.SampleModule.settleTwice()");
    EXPECT_TRUE(waitForLog("done \"first\""));
    // This message comes from the later answers, so once it is there, the late rejection has been
    // dealt with and its absence from the log means something.
    EXPECT_TRUE(waitForLog("settled its promise twice"));
    EXPECT_FALSE(hasLog("too late"));
}

TEST_F(NativeModuleTest, CallbackSyncAndConstants) {
    start();
    eval("NativeModules.SampleModule.add(2, 3, (sum) => console.log('sum ' + sum))");
    EXPECT_TRUE(waitForLog("sum 5"));
    EXPECT_EQ(eval("NativeModules.SampleModule.greet('Ada')"), "Hello, Ada");
    EXPECT_EQ(eval("[NativeModules.SampleModule.version, NativeModules.SampleModule.flavour]"),
              ScriptValue::array({3, "vanilla"}));
    eval("NativeModules.SampleModule.remember({k: 'v'})");
    // remember returns nothing to wait for, and the eval may finish before the method has run, so
    // the stored value is polled.
    EXPECT_TRUE(
        waitFor([] { return RCTSampleModule::lastRemembered() == ScriptValue::parse(R"({"k":"v"})"); }));
    // Optional parameters take null and missing arguments; numbers count as booleans.
    EXPECT_EQ(eval("NativeModules.SampleModule.describe(null, 1)"), "none/yes/none");
    EXPECT_EQ(eval("NativeModules.SampleModule.describe('x', false, 7)"), "x/no/7");
}

TEST_F(NativeModuleTest, MethodsRunOnTheQueueTheirModuleNames) {
    start();
    run("NativeModules.MainModule.where()");
    EXPECT_TRUE(waitForLog("done \"main\""));
    run("NativeModules.OwnModule.where()");
    // "other" says that the method ran neither on the main thread nor on the script thread; which
    // thread it was is left open.
    EXPECT_TRUE(waitForLog("done \"other\""));
    run("NativeModules.ScriptThreadModule.where()");
    EXPECT_TRUE(waitForLog("done \"script\""));
}

TEST_F(NativeModuleTest, BadCallsGiveClearScriptErrors) {
    start();
    // The messages name module, method and argument, counting from 1. Numbers are quoted by value,
    // as in "got 42", but strings and arrays by kind. A missing argument is reported as a wrong
    // type, "got nothing", whereas a surplus one is reported as a wrong count.
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"NativeModules.SampleModule.greet(42)",
         "SampleModule.greet: argument 1 must be a string, got 42"},
        {"NativeModules.SampleModule.greet()",
         "SampleModule.greet: argument 1 must be a string, got nothing"},
        {"NativeModules.SampleModule.greet('a', 'b')", "SampleModule.greet: expects 1 argument, got 2"},
        {"NativeModules.SampleModule.remember([1])",
         "SampleModule.remember: argument 1 must be a map, got an array"},
        {"NativeModules.SampleModule.add(1, 2)",
         "SampleModule.add: the last argument must be a callback function"},
        {"NativeModules.SampleModule.describe('x', 'yes')",
         "SampleModule.describe: argument 2 must be a boolean, got a string"},
        // with several wrong, the first one is named
        {"NativeModules.SampleModule.describe(5, 'yes', 'z')",
         "SampleModule.describe: argument 1 must be a string, got 5"},
        {"requireNativeModule('Nope')", "Native module 'Nope' is not registered"},
    };
    for (auto& c : cases) {
        // The wrapper returns the caught message as a string. If nothing is thrown, 'no error'
        // shows up in the comparison.
        auto result = eval(std::string("(() => { try { ") + c.script +
                           "; return 'no error'; } catch (e) { return e.message; } })()");
        EXPECT_EQ(result, c.message) << c.script;
    }
    // Promise methods reject instead of throwing.
    run("NativeModules.SampleModule.echo(1, 2)");
    // The code is undefined because the refusal comes from the argument check and not from a
    // reject call with a code.
    EXPECT_TRUE(waitForLog("error undefined|SampleModule.echo: expects 1 argument, got 2"));
    // Reading an unknown module gives undefined, so scripts can test for one; requireNativeModule
    // throws instead, as the last row above shows.
    EXPECT_EQ(eval("NativeModules.Nope === undefined && !('Nope' in NativeModules) && 'SampleModule' in "
                   "NativeModules"),
              true);
}

// nest wraps a 0 in alternating objects and arrays: nest(2) is [{a: 0}]. The levels therefore
// equal the depth of containers, and both kinds have to be counted.
TEST_F(NativeModuleTest, ArgumentsNestedBeyondTheLimitAreRefusedAtTheCallWithoutHarm) {
    start(
        "globalThis.nest = (levels) => { let v = 0; for (let i = 0; i < levels; i++) v = "
        "(i % 2 ? [v] : {a: v}); return v; };");
    const std::string limit = std::to_string(rct_jsc::kMaxScriptValueDepth);
    const std::string refusal = "cannot be passed to native code (nested deeper than " + limit + " levels)";
    auto thrownBy = [&](const std::string& levels) {
        return eval("(() => { try { NativeModules.SampleModule.remember(nest(" + levels +
                    ")); return 'no error'; } catch (e) { return e.name + ': ' + e.message; } })()")
            .get<std::string>();
    };
    // The message takes the limit from kMaxScriptValueDepth, but 513 is fixed: it must stay above
    // that constant, as must the 600 below.
    EXPECT_EQ(thrownBy("513"), "TypeError: SampleModule.remember: argument 1 " + refusal);
    // Far past it the engine's own serialisation gives up first (its stack limit); either way
    // nothing native walks the value: copying one once ran the script thread out of stack.
    EXPECT_EQ(thrownBy("100000").rfind("TypeError: SampleModule.remember: argument 1 cannot be passed", 0),
              0u);
    run("NativeModules.SampleModule.echo(nest(600))");
    EXPECT_TRUE(waitForLog("error undefined|SampleModule.echo: argument 1 " + refusal));

    // At the limit a value goes through and comes back whole; brackets in strings are text.
    run("NativeModules.SampleModule.echo({s: '['.repeat(1000) + '\\\\\\\"' + '{'.repeat(1000)})"
        ".then(v => v.s.length)");
    // Two runs of 1000 brackets plus one backslash and one quote make 2002 characters. Were
    // brackets inside strings counted as nesting, or the escaped quote taken as the end of the
    // string, the value would be refused.
    EXPECT_TRUE(waitForLog("done 2002"));
    const std::string atLimit = "nest(" + limit + ")";
    // The comparison is made in the script, so the log carries a short true and not the whole
    // nested value.
    run("NativeModules.SampleModule.echo(" + atLimit + ").then(v => JSON.stringify(v) === JSON.stringify(" +
        atLimit + "))");
    EXPECT_TRUE(waitForLog("done true"));
}

// The calling style decides where an exception goes: a promise rejects, a synchronous call throws,
// and a void method on another queue reports to the global handler. The handler is set in the main
// bundle, so it is in place before the first call.
TEST_F(NativeModuleTest, NativeExceptionsBecomeScriptErrorsAndTheProcessGoesOn) {
    start("ErrorHandler.setGlobalHandler((e) => console.log('handled ' + e.message));");
    run("NativeModules.SampleModule.explode()");
    // An NSException is reported with its name and reason, a standard exception with its what()
    // text alone.
    EXPECT_TRUE(
        waitForLog("error E_NATIVE_EXCEPTION|Exception in native method SampleModule.explode: "
                   "NSInvalidArgumentException: bad things"));
    EXPECT_EQ(
        eval(
            "(() => { try { NativeModules.SampleModule.explodeNow(); } catch (e) { return e.message; } })()"),
        "Exception in native method SampleModule.explodeNow: sync failure");
    // Nothing to reject or throw into: the scripts' global error handler hears of it.
    eval("NativeModules.SampleModule.explodeQuietly()");
    EXPECT_TRUE(
        waitForLog("handled Exception in native method SampleModule.explodeQuietly: no result to reject"));
    // On the script thread a method without result throws at the call itself.
    EXPECT_EQ(
        eval(
            "(() => { try { NativeModules.ScriptThreadModule.fail(); return 'no error'; } catch (e) { return "
            "e.message; } })()"),
        "Exception in native method ScriptThreadModule.fail: placed failure");
    // Every failure is in the native log too, and the runtime keeps answering.
    EXPECT_TRUE(hasLog("Exception in native method SampleModule.explode:"));
    EXPECT_EQ(eval("NativeModules.SampleModule.greet('still here')"), "Hello, still here");
}

TEST_F(NativeModuleTest, NativeCodeFindsModulesByName) {
    start();
    auto module = host->moduleForName("SampleModule");
    ASSERT_TRUE(module);
    EXPECT_TRUE(std::dynamic_pointer_cast<RCTSampleModule>(module));
    EXPECT_EQ(module->moduleName(), "SampleModule");
    // Asking twice must give the same object, so state kept in a module is shared by all who look
    // it up. An unknown name gives null.
    EXPECT_EQ(host->moduleForName("SampleModule"), module);
    EXPECT_FALSE(host->moduleForName("Missing"));
}

}  // namespace
