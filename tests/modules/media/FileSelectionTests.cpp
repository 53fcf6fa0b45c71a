/*
 * Drives the app's selectFiles call from start to answer, with the test in the user's place. A
 * test writes files into a directory outside the app's container, starts the call with begin,
 * takes the picker off the top of the screen, picks or cancels, and passes the number from begin
 * to finish to read the outcome. The call stays pending until the picker has been dealt with, so
 * finish has to come last. The checks cover the answered entries, the offered types, single
 * selection and a preview shown above the picker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "modules/media/Files/RNSelectFilesViewController.h"
#include "platform/foundation/NSData.h"
#include "tests/modules/media/ScreenOperationFixture.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit mono PCM WAV of a tone.
void writeSelectionToneWAV(const std::string& path, double seconds) {
    const uint32_t rate = 8000;
    // The data size is two bytes per sample: 1.5 seconds give 12000 samples and 24000 bytes.
    uint32_t samples = static_cast<uint32_t>(seconds * rate), bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both writers put out the bytes in memory order, which is the little-endian order WAV
    // requires when the host is little-endian too.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight-byte header: 4 bytes of "WAVE", 24 of the format
    // chunk and 8 of the data header make 36, then the samples follow.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // In order: chunk length 16, format 1 (PCM), one channel, sample rate, bytes per second, bytes
    // per sample frame and bits per sample. The last four must agree with each other, or a reader
    // works out a wrong duration.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(bytes);
    // A step of 0.3 radians at 8000 Hz is a tone of about 382 Hz, and a peak of 8000 stays well
    // inside the 16-bit range.
    for (uint32_t n = 0; n < samples; ++n) u16(static_cast<uint16_t>(int16_t(8000 * std::sin(n * 0.3))));
}

class FileSelectionTest : public ScreenOperationTest {
protected:
    // Files of another app, outside the app's container.
    TempDirectory provider{"cvx-provider"};
};

TEST_F(FileSelectionTest, PickedFilesAreImportedAndAnsweredInTheirOrder) {
    MediaFixtures::writeJPEG(provider.join("photo.jpg"), 40, 30);
    MediaFixtures::writeClip(provider.join("Clips/My Clip.mov"));
    writeSelectionToneWAV(provider.join("Tone.WAV"), 1.5);
    std::ofstream(provider.join("notes.txt")) << "shopping list";
    // A folder reached through a link: the answer names the real file.
    fs::create_directory_symlink(provider.join("Clips"), provider.join("Linked"));

    int call = begin("selectFiles", {{{"allowMultipleSelection", true}}});
    auto picker = screenOnTop<UIDocumentPickerViewController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->documentPickerMode(), UIDocumentPickerMode::Import);
    EXPECT_TRUE(picker->allowsMultipleSelection());
    EXPECT_EQ(picker->modalPresentationStyle(), UIModalPresentationStyle::OverFullScreen);
    EXPECT_EQ(module()->activeUIOperation(), picker);
    // This order is neither the order of creation nor alphabetical, so an answer sorted in either
    // way fails the name checks below.
    std::vector<std::string> picked = {provider.join("notes.txt"), provider.join("Linked/My Clip.mov"),
                                       provider.join("photo.jpg"), provider.join("Tone.WAV")};
    ASSERT_TRUE(picker->userPicksDocuments(picked));
    auto settled = finish(call);
    ASSERT_TRUE(settled.resolved) << settled.code << " " << settled.message;

    ScriptValue entries = settled.value;
    ASSERT_EQ(entries.size(), 4u) << entries;
    std::vector<std::string> names = {"notes.txt", "My Clip.mov", "photo.jpg", "Tone.WAV"};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto& entry = entries[i];
        EXPECT_EQ(entry["name"], names[i]);
        auto url = NSURL::URLWithString(entry["uri"].get<std::string>());
        ASSERT_TRUE(url && url->isFileURL()) << entry;
        // A copy of the picked file, in the app's own container, named by its real path.
        EXPECT_EQ(url->path(), fs::canonical(url->path()).string());
        // Both sides are made canonical because a temporary directory may itself be reached
        // through a link, and then a plain prefix comparison would fail.
        EXPECT_TRUE(url->path().starts_with(fs::canonical(sandbox.containerRoot()).string()));
        EXPECT_EQ(NSData::dataWithContentsOfFile(url->path()), NSData::dataWithContentsOfFile(picked[i]));
        EXPECT_EQ(entry["size"], fs::file_size(picked[i]));
    }
    // The name keeps its plain space while the URI has to carry it percent-encoded.
    EXPECT_NE(entries[1]["uri"].get<std::string>().find("My%20Clip.mov"), std::string::npos);
    EXPECT_TRUE(entries[0]["duration"].is_null());
    // The clip has the default length of 2 seconds at 10 frames a second, so the tolerance is one
    // frame.
    EXPECT_NEAR(entries[1]["duration"].get<double>(), 2.0, 0.1);
    EXPECT_TRUE(entries[2]["duration"].is_null());
    EXPECT_NEAR(entries[3]["duration"].get<double>(), 1.5, 0.05);  // the extension is compared in lower case
    EXPECT_FALSE(module()->activeUIOperation());
}

TEST_F(FileSelectionTest, TheFiltersChooseTheOfferedTypes) {
    // The vectors are compared element by element, so the order of this list matters as well as
    // its content.
    const std::vector<std::string> all = {"public.composite-content",
                                          "public.text",
                                          "public.rtf",
                                          "public.image",
                                          "public.video",
                                          "public.movie",
                                          "public.comma-separated-values-text",
                                          "public.audio"};
    struct Case {
        ScriptValue options;
        std::vector<std::string> types;
    };
    // The types come out in the order of the full list, not of the filters: "videos" before
    // "images" still gives the image type first. Case is ignored, and "Music", "AUDIO" and "music"
    // together add public.audio once. When no filter is recognised, or none is given, everything
    // is offered.
    std::vector<Case> cases = {
        {{{"mediaTypeFilters", {"videos", "images"}}}, {"public.image", "public.video", "public.movie"}},
        {{{"mediaTypeFilters", {"Music", "DOCUMENTS", "AUDIO", "music"}}},
         {"public.composite-content", "public.text", "public.rtf", "public.comma-separated-values-text",
          "public.audio"}},
        {{{"mediaTypeFilters", {"pdf", "spreadsheets"}}}, all},
        {{{"mediaTypeFilters", ScriptValue::array()}}, all},
        {ScriptValue::object(), all},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.options.dump());
        int call = begin("selectFiles", {test.options});
        auto picker = screenOnTop<UIDocumentPickerViewController>();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->documentTypes(), test.types);
        EXPECT_FALSE(picker->allowsMultipleSelection());
        // Cancelling settles this round's call and so ends its picker before the next round begins
        // another one.
        ASSERT_TRUE(picker->userCancels());
        auto settled = finish(call);
        EXPECT_EQ(settled.code, "Cancelled");
        EXPECT_EQ(settled.message, "User Cancelled fileSelection");
    }
}

TEST_F(FileSelectionTest, ASingleSelectionTakesOneFile) {
    std::ofstream(provider.join("a.txt")) << "a";
    std::ofstream(provider.join("b.txt")) << "b";
    int call = begin("selectFiles", {{{"allowMultipleSelection", false}}});
    auto picker = screenOnTop<UIDocumentPickerViewController>();
    ASSERT_TRUE(picker);
    // The two refused picks must leave the call pending, because the same picker then takes the
    // valid one.
    EXPECT_FALSE(picker->userPicksDocuments({provider.join("a.txt"), provider.join("b.txt")}));
    EXPECT_FALSE(picker->userPicksDocuments({provider.join("missing.txt")}));
    ASSERT_TRUE(picker->userPicksDocuments({provider.join("b.txt")}));
    auto settled = finish(call);
    ASSERT_TRUE(settled.resolved);
    ASSERT_EQ(settled.value.size(), 1u);
    EXPECT_EQ(settled.value[0]["name"], "b.txt");
    EXPECT_EQ(settled.value[0]["size"], 1);
}

TEST_F(FileSelectionTest, ADocumentPreviewOpenedFromThePickerShowsAboveIt) {
    std::ofstream(provider.join("report.pdf")) << "%PDF-1.4";
    int call = begin("selectFiles", {ScriptValue::object()});
    // The concrete class is asked for here because the picker also serves as the delegate of the
    // document interaction.
    auto picker = screenOnTop<RNSelectFilesViewController>();
    ASSERT_TRUE(picker);
    auto interaction = UIDocumentInteractionController::interactionControllerWithURL(
        NSURL::fileURLWithPath(provider.join("report.pdf")));
    interaction->setDelegate(picker);
    ASSERT_TRUE(interaction->presentPreviewAnimated(false));
    auto preview = std::dynamic_pointer_cast<UIDocumentPreviewController>(picker->presentedViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->documentURL()->path(), provider.join("report.pdf"));
    // Done closes the preview alone; the picker beneath it stays up with its call unsettled.
    preview->simulateDone(false);
    EXPECT_EQ(picker->presentedViewController(), nullptr);

    // The picker still answers for its own operation afterwards.
    ASSERT_TRUE(picker->userCancels());
    EXPECT_EQ(finish(call).code, "Cancelled");
}

}  // namespace
