/*
 * Loads fonts into the process through the DynamicFont module and checks the callback's answers,
 * the registered font and the stored copy. The input is a real font file renamed in memory, so a
 * lookup by the new name can succeed only after the module has registered it. The fixture's
 * loadFont turns the callback into a return value by running the main run loop until it has been
 * called. A successful answer is null and the PostScript name; a failed one begins with a message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/dynamicfont/DynamicFont.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// A face no font configuration knows: DejaVu Sans Mono with every "DejaVu" in its names
// (ASCII and UTF-16) renamed (to six characters), so that its PostScript name is, by
// default, CorvexSansMono.
std::string renamedMonoFace(const std::string& name = "Corvex") {
    auto data = NSData::dataWithContentsOfFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    EXPECT_TRUE(data) << "fonts-dejavu-core is missing";
    std::string bytes = data ? data->string() : std::string();
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        // The search goes on behind the inserted text, so a new name that contained the old one
        // could not loop forever.
        for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
            bytes.replace(at, from.size(), to);
    };
    // The new name needs six characters, like "DejaVu", because a font finds its tables by byte
    // offset and the length must not change.
    std::string utf16;
    for (char c : name) utf16 += std::string(1, c) + std::string(1, '\0');
    replaceAll("DejaVu", name);
    // Big-endian UTF-16 puts a zero before each of these letters. The pattern starts at the D and
    // ends at the u, 11 bytes, so the zero before the D stays where it is. The explicit length is
    // needed because the literal contains zeros.
    replaceAll(std::string("D\0e\0j\0a\0V\0u", 11), utf16.substr(0, 11));
    return NSData::dataWithString(bytes).base64EncodedString();
}

class DynamicFontTest : public testing::Test {
protected:
    void SetUp() override {
        DynamicFont::registerModule();
        scripts = std::make_unique<ModuleHost>();
    }
    // What the callback is called with, as an array.
    ScriptValue loadFont(const ScriptValue& options) {
        // The global is cleared first, so an earlier answer is not taken for this one. The rest
        // parameter collects the arguments into an array, so even a callback given a single null
        // leaves something other than null.
        scripts->evaluate("globalThis.fontAnswer = null; NativeModules.DynamicFont.loadFont(" +
                          options.dump() + ", (...answer) => { fontAnswer = answer; })");
        ScriptValue answer;
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] {
            answer = scripts->evaluate("fontAnswer");
            return !answer.is_null();
        }));
        return answer;
    }

    PlatformSandbox sandbox;
    std::unique_ptr<ModuleHost> scripts;
};

TEST_F(DynamicFontTest, AFontFromDataIsUsedByTextLayout) {
    EXPECT_FALSE(UIFont::fontWithName("CorvexSansMono", 16));
    // This load passes a data URL with its scheme in capitals; the second load below passes the
    // bare base64 text.
    auto answer = loadFont({{"name", "Mono"}, {"data", "DATA:font/ttf;base64," + renamedMonoFace()}});
    EXPECT_EQ(answer, ScriptValue::array({nullptr, "CorvexSansMono"}));

    auto font = UIFont::fontWithName("CorvexSansMono", 20);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "CorvexSansMono");
    // A monospaced face: narrow and wide letters take the same room.
    CGSize narrow = TextLayout::measureText("iiiiiiii", font, 0);
    CGSize wide = TextLayout::measureText("MMMMMMMM", font, 0);
    EXPECT_GT(narrow.width, 0);
    EXPECT_EQ(narrow.width, wide.width);

    EXPECT_EQ(loadFont({{"name", "Mono"}, {"data", renamedMonoFace()}}),
              ScriptValue::array({nullptr, "CorvexSansMono"}))
        << "a font known already is answered, not registered again";
}

TEST_F(DynamicFontTest, TheStoredCopyIsNamedWithoutWhatTheFontsNameCouldDo) {
    auto answer = loadFont({{"name", "Odd"}, {"data", renamedMonoFace("..;.:!")}});
    ASSERT_EQ(answer.size(), 2u) << answer;
    EXPECT_TRUE(answer[0].is_null()) << answer;
    std::string postScriptName = answer[1];
    EXPECT_EQ(postScriptName.substr(0, 6), "..;.:!") << "the font keeps its own name";
    EXPECT_TRUE(UIFont::fontWithName(postScriptName, 12));

    namespace fs = std::filesystem;
    std::vector<std::string> stored;
    // The whole container is searched, not just the expected directory, so a copy stored elsewhere
    // in it would be counted too.
    for (const auto& entry : fs::recursive_directory_iterator(sandbox.containerRoot()))
        if (entry.path().extension() == ".font")
            stored.push_back(fs::relative(entry.path(), sandbox.containerRoot()).string());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(fs::path(stored[0]).parent_path().filename(), "registered-fonts") << stored[0];
    std::string file = fs::path(stored[0]).filename().string();
    // The part before the first hyphen is left open. After it the six characters "..;.:!" have
    // become six underscores, so neither dots nor punctuation from the font's name reach the path.
    EXPECT_EQ(file.substr(file.find('-')), "-______SansMono.font") << stored[0];
}

TEST_F(DynamicFontTest, MissingOrBadInputIsAnswered) {
    EXPECT_EQ(loadFont({{"name", nullptr}, {"data", "AAAA"}}),
              ScriptValue::array({"Name property is empty"}));
    EXPECT_EQ(loadFont({{"name", "X"}}), ScriptValue::array({"Data property is empty"}));
    // Here the name is missing too, yet the answer is about the data, so the data is checked
    // first. A null counts the same as an absent property.
    EXPECT_EQ(loadFont({{"data", nullptr}}), ScriptValue::array({"Data property is empty"}));
    // Three characters: the whole text is the payload, and it makes no font.
    auto failed = loadFont({{"name", "X"}, {"data", "dat"}});
    ASSERT_EQ(failed.size(), 2u);
    std::string description = failed[1].get<std::string>();
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(failed[0], "Failed to register font: " + description) << "the description fills the message";
}

}  // namespace
