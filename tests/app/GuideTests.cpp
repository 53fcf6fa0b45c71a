/*
 * Holds the guide for app writers to what the engine does: its example app is cut out of the text,
 * written to a temporary folder and run, and its module list is compared with the program's own
 * output. Both tests find their text by marker lines, so changing a marker breaks them even if the
 * text between is right.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/support/AppProcess.h"
#include "support/TempDirectory.h"

// The guide for app writers states what the engine does; these tests keep it so.
namespace {

const std::string kGuidePath = CVX_SOURCE_DIR "/docs/writing-an-app.md";

// The text between the line holding `begin` and the line holding `end`.
std::string between(const std::string& text, const std::string& begin, const std::string& end) {
    // Both marker lines are left out whole. With an opening fence, a line x and a closing fence,
    // start lands on x and stop falls back to the beginning of the closing line, which gives x and
    // its newline. A missing marker gives an empty text.
    auto start = text.find(begin);
    if (start == std::string::npos)
        return {};
    start = text.find('\n', start) + 1;
    auto stop = text.find(end, start);
    if (stop == std::string::npos)
        return {};
    stop = text.rfind('\n', stop) + 1;
    return text.substr(start, stop - start);
}

// The contents of the first fenced block of that language in the text.
std::string fencedBlock(const std::string& text, const std::string& language) {
    // The newline after the language keeps "js" from matching a "json" fence.
    return between(text, "```" + language + "\n", "```");
}

}  // namespace

TEST(Guide, ItsExampleAppRunsAsWritten) {
    const std::string guide = fileContents(kGuidePath);
    const std::string plist = fencedBlock(guide, "xml");
    const std::string script =
        fencedBlock(between(guide, "<!-- example app:", "<!-- end of example app -->"), "js");
    ASSERT_FALSE(plist.empty());
    ASSERT_FALSE(script.empty());
    TempDirectory app("cvx-guide-app");
    std::filesystem::create_directories(app.join("assets/bundles"));
    std::ofstream(app.join("Info.plist")) << plist;
    std::ofstream(app.join("assets/bundles/index.js")) << script;

    auto run = runAppProcess({app.path()});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.all() << run.log;
    EXPECT_EQ(run.err, "");
    // What the guide says the report starts with.
    for (const char* line :
         {"App: MyApp\n", "Bundle identifier: com.example.myapp\n", "== setRoot\n", "  appeared Inbox\n",
          "-> \"Tabs\"\n", "CVXBottomTabsController id=Tabs", "== push\n", "== showModal\n",
          "== dismissModal\n", "== overrideStyle\n", "-> \"dark\"\n"}) {
        // Each text may stand anywhere in the output; their order is not checked.
        EXPECT_NE(run.out.find(line), std::string::npos) << line << " in:\n" << run.out;
    }
}

TEST(Guide, ItListsEveryRegisteredModuleAsTheEngineDoes) {
    auto run = runAppProcess({"--modules", CVX_SOURCE_DIR "/examples/demo"});
    ASSERT_TRUE(run.exited);
    ASSERT_EQ(run.exitCode, 0) << run.all();
    // Makes sure that modules were printed. Otherwise an empty output would equal the empty text
    // that between() gives for missing markers, and the comparison would pass.
    ASSERT_NE(run.out.find("- `CVXTurboModule`\n"), std::string::npos) << run.out;
    const std::string listed =
        between(fileContents(kGuidePath), "<!-- modules: the output of corvex-app --modules -->",
                "<!-- end of modules -->");
    EXPECT_EQ(listed, run.out) << "docs/writing-an-app.md lists other modules than the engine has; put the "
                                  "output of `corvex-app --modules` between its module markers";
}
