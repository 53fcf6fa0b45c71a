/*
 * Runs small scripts whose promises reject and checks what reaches the native side: a log line, an
 * entry in uncaughtErrors, or neither when the script deals with the rejection itself. A native
 * module that refuses with the code and message the script gave it supplies the native failures,
 * and plain script rejections supply the others. Reports come some time after the script has
 * loaded, so the tests wait for them before they look. The last test reads the error a script
 * caught, to see which script line it names.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/runtime/RCTBridgeModule.h"

namespace {

// A module whose promise method always refuses, as a server call that fails would.
class RCTRefusingModule : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& e) override { e.method("refuse", &RCTRefusingModule::refuse); }
    void refuse(const std::string& code, const std::string& message, RCTPromiseResolveBlock,
                RCTPromiseRejectBlock reject) {
        reject(code, message, nullptr);
    }
};

class UncaughtErrorTest : public RuntimeFixture {
protected:
    // Makes a new host for the source, so a test may call this again after invalidating the host
    // before. The module is registered with its RCT prefix, while scripts reach it as
    // NativeModules.RefusingModule. A failed ASSERT here leaves only this helper, and the calling
    // test goes on.
    void start(const std::string& source) {
        makeHost(source, {RCTModuleClassOf<RCTRefusingModule>("RCTRefusingModule")});
        ASSERT_TRUE(startAndWaitForLoad());
    }
    // The log is copied into the member lines because the answer points into it. The pointer holds
    // until the next call replaces that copy. Without a match the answer is null.
    const LogLine* logContaining(const std::string& fragment) {
        lines = logs();
        for (auto& line : lines) {
            if (line.message.find(fragment) != std::string::npos)
                return &line;
        }
        return nullptr;
    }
    std::vector<LogLine> lines;
};

TEST_F(UncaughtErrorTest, AnUnhandledRejectionIsReportedWithTheScriptLineThatMadeTheCall) {
    struct Case {
        const char* name;
        const char* source;
        const char* message;
        int line;  // in index.js; 0: no line is known
    } cases[] = {
        {"an awaited native call",
         "'use strict';\n"
         "async function main() {\n"
         "  await NativeModules.RefusingModule.refuse('E_NO', 'the server said no');\n"
         "}\n"
         "main();\n",
         "Unhandled promise rejection: Error: the server said no", 3},
        {"a plain rejection", "'use strict';\n\nPromise.reject(new Error('plain'));\n",
         "Unhandled promise rejection: Error: plain", 3},
        {"a rejection with a value that is no error", "Promise.reject('just text');\n",
         "Unhandled promise rejection: just text", 0},
        // A script may put anything in an error's line: only a real line number is used.
        {"an error with an impossible line",
         "const far = new Error('far away');\nfar.line = 1e300;\nPromise.reject(far);\n",
         "Unhandled promise rejection: Error: far away", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.source);
        ASSERT_TRUE(waitFor([&] { return !uncaughtErrors.empty(); }));
        auto* logged = logContaining(c.message);
        ASSERT_TRUE(logged);
        EXPECT_EQ(logged->level, RCTLogLevel::Error);
        EXPECT_EQ(logged->line, c.line);
        ASSERT_EQ(uncaughtErrors.size(), 1u);
        EXPECT_EQ(uncaughtErrors[0]["message"], c.message);
        EXPECT_EQ(uncaughtErrors[0]["line"], c.line);
        if (c.line) {
            EXPECT_EQ(logged->file, "file://" + dir->join("index.js"));
            EXPECT_EQ(uncaughtErrors[0]["sourceURL"], logged->file);
        }
        host->invalidate();
        // Left in place, this entry would end the next case's wait at once and make its count of
        // one fail.
        uncaughtErrors.clear();
    }
}

TEST_F(UncaughtErrorTest, ACaughtRejectionOrAnAppHandlerKeepsItFromTheNativeReport) {
    start(R"JS(
        NativeModules.RefusingModule.refuse('E_NO', 'caught').catch((e) => console.log('caught ' + e.message));
    )JS");
    // The first "caught" is the script's own prefix, the second is the message passed to refuse.
    ASSERT_TRUE(waitForLog("caught caught"));
    eval(
        "ErrorHandler.setGlobalHandler((e) => console.log('handled ' + e.message));"
        "Promise.reject(new Error('to the app'))");
    ASSERT_TRUE(waitForLog("handled to the app"));
    // Absence can't be waited for. Running the pending work first gives a late report its chance
    // to arrive before the checks for none.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_TRUE(uncaughtErrors.empty());
    EXPECT_FALSE(hasLog("Unhandled promise rejection"));
}

TEST_F(UncaughtErrorTest, ACaughtRejectionNamesTheCallSiteInItsStack) {
    start(
        "'use strict';\n"
        "globalThis.failure = null;\n"
        "NativeModules.RefusingModule.refuse('E_NO', 'no').catch((e) => { failure = e; });\n");
    ASSERT_TRUE(waitFor([&] { return eval("failure !== null") == true; }));
    // The call is on the third line of the source, after 'use strict' and the line that sets
    // failure to null.
    EXPECT_EQ(eval("failure.line"), 3);
    EXPECT_EQ(eval("failure.code"), "E_NO");
    EXPECT_EQ(eval("failure.stack.includes('prelude')"), false);
}

}  // namespace
