/*
 * Opens the photo editor through the media module's script interface and checks how its promise is
 * answered. An editing test begins the operation, waits for the editor to appear, acts on it as
 * the user would and only then waits for the promise, since that stays pending while the editor is
 * open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/editorkit/EDKEditorViewController.h"
#include "platform/imageio/CGImageSource.h"
#include "tests/modules/media/ScreenOperationFixture.h"

namespace {

class PhotoEditingTest : public ScreenOperationTest {
protected:
    // The declared 40 by 30 matches the file written here, so 30 by 40 in an answer can only come
    // from the editor's turn.
    ScriptValue photoItem() {
        MediaFixtures::writeJPEG(scratch("picked.jpg"), 40, 30);
        return {{"uri", "file://" + scratch("picked.jpg")},
                {"name", "IMG_2041.JPG"},
                {"width", 40},
                {"height", 30}};
    }
};

TEST_F(PhotoEditingTest, TheEditorIsAvailable) {
    auto answer = call("editWithPhotoSDKSupports", {});
    EXPECT_TRUE(answer.resolved);
    EXPECT_EQ(answer.value, true);
}

TEST_F(PhotoEditingTest, TheSavedEditIsAnsweredAsTheNewLibraryItem) {
    int call = begin("editWithPhotoSDK", {photoItem()});
    auto editor = screenOnTop<EDKEditorViewController>();
    ASSERT_TRUE(editor);
    editor->turnLeft();
    editor->save();
    auto settled = finish(call);
    ASSERT_TRUE(settled.resolved) << settled.code << " " << settled.message;
    ScriptValue item = settled.value;
    EXPECT_EQ(item["name"], "IMG_2041.JPG");
    EXPECT_EQ(item["mediaType"], 1);
    EXPECT_EQ(item["width"], 30);
    EXPECT_EQ(item["height"], 40);
    std::string file = PHPhotoLibrary::libraryPath() + "/" + item["uri"].get<std::string>().substr(5);
    EXPECT_EQ(item["size"], std::filesystem::file_size(file));
    auto saved = CGImageSource::createWithPath(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 30u);
    EXPECT_EQ(saved->pixelHeight(), 40u);
    finishTransitions();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(module()->activeUIOperation());
}

TEST_F(PhotoEditingTest, AnEditTheLibraryRefusesIsNoEdit) {
    int call = begin("editWithPhotoSDK", {photoItem()});
    auto editor = screenOnTop<EDKEditorViewController>();
    ASSERT_TRUE(editor);
    // Access is withdrawn once the editor is already open, so the refusal meets the save and not
    // the launch.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Denied);
    editor->save();
    auto settled = finish(call);
    EXPECT_FALSE(settled.resolved);
    EXPECT_EQ(settled.code, "NoEdits");
    EXPECT_EQ(settled.message, "There was no edits");
    EXPECT_FALSE(module()->activeUIOperation());
}

}  // namespace
