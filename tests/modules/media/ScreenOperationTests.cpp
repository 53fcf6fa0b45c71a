/*
 * Checks that the media module runs one screen operation at a time and gives up its turn however
 * the operation ends. One test opens each screen, tries every operation while it is up and then
 * cancels it; the other takes the root controller away so that nothing can be presented. Both
 * watch the module's active operation, which has to survive a refusal unchanged and be gone once
 * the promise has settled.
 */
#include <gtest/gtest.h>

#include "modules/media/Edit/RNPhotoEditorViewController.h"
#include "platform/editorkit/EDKEditorViewController.h"
#include "platform/uikit/UIDocumentPickerViewController.h"
#include "platform/uikit/UIImagePickerController.h"
#include "tests/modules/media/ScreenOperationFixture.h"

namespace {

using ScreenOperationGuardTest = ScreenOperationTest;

TEST_F(ScreenOperationGuardTest, WhileOneScreenIsOpenTheOthersAreRefusedAndItGoesOn) {
    MediaFixtures::writeJPEG(scratch("photo.jpg"), 16, 16);
    const ScriptValue photo = {{"uri", "file://" + scratch("photo.jpg")}, {"name", "photo.jpg"}};
    struct Case {
        const char* method;
        ScriptValue argument;
        // Cancels the way that screen's user would. It returns false when the controller is of
        // another kind, so asserting its result also proves that the right screen came up.
        std::function<bool(const UIViewControllerPtr&)> cancel;
        const char* message;
    };
    std::vector<Case> cases = {
        {"launchCamera", ScriptValue::object(),
         [](const auto& screen) {
             auto camera = std::dynamic_pointer_cast<UIImagePickerController>(screen);
             return camera && camera->userCancels();
         },
         "User Cancelled camera"},
        {"selectFiles", ScriptValue::object(),
         [](const auto& screen) {
             auto picker = std::dynamic_pointer_cast<UIDocumentPickerViewController>(screen);
             return picker && picker->userCancels();
         },
         "User Cancelled fileSelection"},
        {"editWithPhotoSDK", photo,
         [](const auto& screen) {
             auto editor = std::dynamic_pointer_cast<EDKEditorViewController>(screen);
             if (editor)
                 editor->cancel();
             return editor != nullptr;
         },
         "User Cancelled editing"},
    };
    for (const auto& open : cases) {
        SCOPED_TRACE(open.method);
        int first = begin(open.method, {open.argument});
        auto screen = screenOnTop<UIViewController>();
        ASSERT_TRUE(screen);
        // Kept to compare identity after the refusals: an operation that had been replaced would
        // also be non-null.
        auto operation = module()->activeUIOperation();
        ASSERT_TRUE(operation);
        // The method that is already open is tried as well, so an operation is refused a second
        // screen of its own kind too.
        for (const auto& second : cases) {
            SCOPED_TRACE(second.method);
            auto refused = call(second.method, {second.argument});
            EXPECT_FALSE(refused.resolved);
            EXPECT_EQ(refused.code, "InvalidState");
            EXPECT_EQ(refused.message, "Already launched UI operation");
        }
        // The open one goes on as if nothing happened, and ends as its user says.
        EXPECT_EQ(root->presentedViewController(), screen);
        EXPECT_EQ(module()->activeUIOperation(), operation);
        ASSERT_TRUE(open.cancel(screen));
        auto settled = finish(first);
        EXPECT_EQ(settled.code, "Cancelled");
        EXPECT_EQ(settled.message, open.message);
        EXPECT_FALSE(module()->activeUIOperation());
    }
}

TEST_F(ScreenOperationGuardTest, WithNothingToPresentOnEachOperationFailsAndFreesItsTurn) {
    window->setRootViewController(nullptr);
    struct Case {
        const char* method;
        ScriptValue argument;
        const char* code;
    };
    // The camera stands first and last. The last case runs after each operation has failed once,
    // and would be answered "InvalidState" if one of them had kept its turn. The editor's file is
    // never written, yet the missing controller is what gets reported.
    for (const auto& test : {Case{"launchCamera", ScriptValue::object(), "LaunchCameraNotSuccess"},
                             Case{"selectFiles", ScriptValue::object(), "SelectFilesNotSuccess"},
                             Case{"editWithPhotoSDK",
                                  {{"uri", "file://" + scratch("none.jpg")}, {"name", "none.jpg"}},
                                  "E_NO_TOP_VC"},
                             Case{"launchCamera", ScriptValue::object(), "LaunchCameraNotSuccess"}}) {
        SCOPED_TRACE(test.method);
        EXPECT_EQ(call(test.method, {test.argument}).code, test.code);
        EXPECT_FALSE(module()->activeUIOperation());
    }
}

}  // namespace
