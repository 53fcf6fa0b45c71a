/*
 * Exercises the editor bridge directly, without the script layer: a test launches a session on an
 * item, taps the editor's toolbar buttons and reads what the callbacks recorded. The record
 * belongs to the fixture and counts calls across sessions, so a test that waits for several
 * sessions has to clear it in between. The sessions end in a saved photo, a cancel, a picture that
 * cannot be made, a library that refuses, or no controller to present on.
 */
#include <filesystem>

#include "modules/media/Edit/RNPhotoEditorViewController.h"
#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/editorkit/EDKCallLog.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/uikit/UIColor.h"
#include "tests/modules/media/MediaScreenFixture.h"

namespace {

// How one editing session ended, as its callbacks heard it.
struct EditingOutcome {
    int calls = 0;
    // The outer optional is empty until the resolve callback runs; the inner one is empty if it
    // ran without an identifier. Tests check both levels before they dereference twice.
    std::optional<std::optional<std::string>> identifier;  // set when resolved
    std::string code, message;
};

class PhotoEditorBridgeTest : public MediaScreenTest {
protected:
    // Both callbacks write into the fixture's outcome and raise the same counter, so a session
    // that answered twice, in whatever way, shows as 2. The function returns after the
    // presentation has ended, which lets a test tap the buttons straight away.
    std::shared_ptr<RNPhotoEditorViewController> launch(const ScriptValue& item) {
        auto bridge = RNPhotoEditorViewController::launchAssetEditing(
            item,
            [this](const std::optional<std::string>& identifier) {
                ++outcome.calls;
                outcome.identifier = identifier;
            },
            [this](const std::string& code, const std::string& message, const NSErrorPtr& error) {
                ++outcome.calls;
                outcome.code = code;
                outcome.message = message;
                EXPECT_FALSE(error);
            });
        finishTransitions();
        return bridge;
    }
    // ASSERT_TRUE leaves only this helper, so a null button is recorded as a failure while the
    // calling test runs on.
    static void tap(const std::shared_ptr<UIButton>& button) {
        ASSERT_TRUE(button);
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }
    // The condition is met by any callback counted so far, even one from an earlier session, so
    // outcome must be reset before a second wait. Transitions are finished afterwards so that a
    // test can check at once that the editor is gone.
    bool waitForOutcome() {
        bool settled = NSRunLoop::mainRunLoop().runUntil([&] { return outcome.calls > 0; }, 20);
        finishTransitions();
        return settled;
    }
    // Every call writes to the same path and replaces the previous picture. The space in the name
    // ends up unescaped in the item's uri, so these tests also cover such a uri.
    std::string photoFile(size_t width, size_t height, int orientation = 1) {
        CGImageMetadata metadata;
        metadata.orientation = orientation;
        std::string path = scratch("picked photo.jpg");
        MediaFixtures::writeJPEG(path, width, height, metadata);
        return path;
    }

    EditingOutcome outcome;
};

TEST_F(PhotoEditorBridgeTest, TheKitIsCalledInItsOrderAndItsToolbarCarriesTheAppsTitles) {
    auto bridge = launch({{"uri", "file://" + photoFile(40, 30, 6)}, {"name", "holiday"}});
    // The log is compared whole, so an extra kit call or a different order fails, and the hook is
    // expected ahead of the editor controller.
    EXPECT_EQ(EDKCallLog(), (std::vector<std::string>{"setToolbarItemHook", "Photo", "Configuration",
                                                      "EditorViewController", "setDelegate"}));
    auto editor = bridge->vc();
    ASSERT_TRUE(editor);
    EXPECT_EQ(root->presentedViewController(), editor);
    EXPECT_EQ(editor->modalPresentationStyle(), UIModalPresentationStyle::OverFullScreen);
    EXPECT_EQ(editor->delegate(), bridge);
    EXPECT_EQ(bridge->originalFilename(), "holiday");
    // The file's picture upright, as its EXIF says.
    ASSERT_TRUE(editor->photo()->image());
    // Orientation 6 shows the stored 40 by 30 pixels turned a quarter, which makes the upright
    // picture 30 by 40.
    EXPECT_EQ(editor->photo()->image()->size(), (CGSize{30, 40}));

    struct Expected {
        std::shared_ptr<UIButton> button;
        const char* title;
        CGFloat inset;
    } buttons[] = {{editor->toolbarItem()->leadingButton(), "Cancel", 10},
                   {editor->toolbarItem()->trailingButton(), "Save", 0}};
    for (const auto& expected : buttons) {
        SCOPED_TRACE(expected.title);
        EXPECT_EQ(expected.button->titleForState(UIControlStateNormal), expected.title);
        EXPECT_FALSE(expected.button->imageForState(UIControlStateNormal));
        EXPECT_TRUE(expected.button->tintColor()->isEqual(UIColor::whiteColor()));
        // Opposite left and right insets shift the title sideways without narrowing it: by 10 for
        // Cancel, by nothing for Save.
        EXPECT_EQ(expected.button->titleEdgeInsets(), (UIEdgeInsets{0, expected.inset, 0, -expected.inset}));
        EXPECT_TRUE(expected.button->isDescendantOfView(editor->view()));
    }

    // A second session installs no second hook.
    tap(editor->toolbarItem()->leadingButton());
    ASSERT_TRUE(waitForOutcome());
    launch({{"uri", "file://" + photoFile(8, 8)}, {"name", "again"}});
    auto calls = EDKCallLog();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "setToolbarItemHook"), 1);
}

TEST_F(PhotoEditorBridgeTest, SavingAddsTheEditedPhotoToTheLibraryUnderTheItemsName) {
    auto bridge = launch({{"uri", "file://" + photoFile(40, 30)}, {"name", "IMG_2041.JPG"}});
    auto editor = bridge->vc();
    editor->turnLeft();
    tap(editor->toolbarItem()->trailingButton());
    ASSERT_TRUE(waitForOutcome());

    ASSERT_EQ(outcome.calls, 1);
    ASSERT_TRUE(outcome.identifier && *outcome.identifier) << outcome.code;
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({**outcome.identifier});
    ASSERT_EQ(assets.size(), 1u);
    // The file on disk is called "picked photo.jpg", so this name can only have come from the
    // item.
    EXPECT_EQ(RNUploadUtils::getOriginalFilenameForAssetResource(
                  RNUploadUtils::getOriginalAssetResourceForAsset(*assets[0])),
              "IMG_2041.JPG");
    // The library holds the editor's result (turned), not the original.
    auto saved = CGImageSource::createWithPath(assets[0]->path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->type(), CGImageSourceType::JPEG);
    EXPECT_EQ(saved->pixelWidth(), 30u);
    EXPECT_EQ(saved->pixelHeight(), 40u);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Further taps on the closing editor change nothing.
    tap(editor->toolbarItem()->trailingButton());
    tap(editor->toolbarItem()->leadingButton());
    // Gives a second callback or a second save the chance to happen before both are counted.
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions({}).size(), 1u);
}

TEST_F(PhotoEditorBridgeTest, ALibraryItemOpensAtTheAskedSize) {
    MediaFixtures::writeJPEG(library("wide.jpg"), 200, 100);
    auto bridge = launch({{"uri", "ph://wide.jpg"}, {"name", "wide.jpg"}, {"width", 100}, {"height", 50}});
    ASSERT_TRUE(bridge->vc()->photo()->image());
    // The asset is 200 by 100 and the item asks for 100 by 50, so the editor works on the reduced
    // picture, and the saved photo is 100 wide as well.
    EXPECT_EQ(bridge->vc()->photo()->image()->size(), (CGSize{100, 50}));
    tap(bridge->vc()->toolbarItem()->trailingButton());
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(outcome.identifier && *outcome.identifier);
    EXPECT_EQ(PHAsset::fetchAssetsWithLocalIdentifiers({**outcome.identifier}).at(0)->pixelWidth, 100u);
}

TEST_F(PhotoEditorBridgeTest, CancellingOrHavingNoPictureRejectsAndClosesTheEditor) {
    struct Case {
        const char* name;
        std::string uri;
        bool cancel;
        const char* code;
        const char* message;
    } cases[] = {
        {"cancelled", "file://" + photoFile(16, 16), true, "Cancelled", "User Cancelled editing"},
        {"unknown scheme", "content://photos/1", false, "Error", "Fail to generate photo"},
        {"unreadable file", "file://" + scratch("missing.jpg"), false, "Error", "Fail to generate photo"},
        {"missing asset", "ph://nowhere.jpg", false, "Error", "Fail to generate photo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, waitForOutcome would return at once on the previous case's call and
        // the count would reach 2.
        outcome = {};
        auto bridge = launch({{"uri", c.uri}, {"name", "x"}, {"width", 10}, {"height", 10}});
        ASSERT_EQ(root->presentedViewController(), bridge->vc());
        // An editor is on screen in every case, picture or not. The cases without a picture are
        // ended with Save, which has nothing to save and so rejects.
        tap(c.cancel ? bridge->vc()->toolbarItem()->leadingButton()
                     : bridge->vc()->toolbarItem()->trailingButton());
        ASSERT_TRUE(waitForOutcome());
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.identifier);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    EXPECT_TRUE(PHAsset::fetchAssetsWithOptions({}).empty());
}

// The bridge resolves here although nothing was stored; through the module the same refusal is
// answered with the code "NoEdits". An identifier alone therefore does not prove that the photo is
// in the library.
TEST_F(PhotoEditorBridgeTest, APhotoTheLibraryRefusesStillAnswersAnIdentifierThatFetchesNothing) {
    auto bridge = launch({{"uri", "file://" + photoFile(20, 20)}, {"name", "refused.jpg"}});
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Denied);
    tap(bridge->vc()->toolbarItem()->trailingButton());
    ASSERT_TRUE(waitForOutcome());
    // Access is given back before the fetch, so that an empty result speaks of the missing photo
    // and not of the denied access.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Authorized);
    ASSERT_TRUE(outcome.identifier && *outcome.identifier);
    EXPECT_FALSE((*outcome.identifier)->empty());
    EXPECT_TRUE(PHAsset::fetchAssetsWithLocalIdentifiers({**outcome.identifier}).empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PhotoEditorBridgeTest, WithoutAControllerToPresentOnTheSessionIsRejectedAtOnce) {
    window->setRootViewController(nullptr);
    auto bridge = launch({{"uri", "file://" + photoFile(8, 8)}, {"name", "x"}});
    // Nothing waits for the outcome here, so the rejection has to have arrived by the time launch
    // returns. The bridge still holds an editor, which was simply not presented.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.code, "E_NO_TOP_VC");
    EXPECT_FALSE(bridge->vc()->presentingViewController());
}

}  // namespace
