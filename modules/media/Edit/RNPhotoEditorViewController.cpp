/*
 * Carries an editing session from a media item to a new library photo. Launching reads the picture
 * on the calling queue, then builds and presents the editor on the main queue with a bridge object
 * as its delegate. The delegate calls end the session: a save writes the photo first and resolves
 * afterwards, while a cancel or failure dismisses and rejects. The `finishing_` flag lets just the
 * first of those answers act, and each callback is emptied as it is used.
 */
#include "modules/media/Edit/RNPhotoEditorViewController.h"

#include <mutex>

#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/editorkit/EDKToolbarItem.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PlatformStandIns.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/UIColor.h"

namespace {
std::mutex toolbarHookMutex;
bool toolbarHookInstalled = false;
// A new process (a test's) starts with the kit's own toolbar.
const bool toolbarHookResets = (PlatformStandIns::registerReset([] {
                                    std::lock_guard lock(toolbarHookMutex);
                                    toolbarHookInstalled = false;
                                }),
                                true);
}  // namespace

void RNPhotoEditorViewController::load() {
    std::lock_guard lock(toolbarHookMutex);
    // The flag is read and set under one lock, so two launches at the same moment cannot both
    // install the hook.
    if (toolbarHookInstalled)
        return;
    toolbarHookInstalled = true;
    EDKSetToolbarItemHook([](const EDKToolbarItemPtr& item) {
        if (item) {
            toolbarItemButton(item->leadingButton(), "Cancel", 10);
            toolbarItemButton(item->trailingButton(), "Save", 0);
        }
        return item;
    });
}

void RNPhotoEditorViewController::toolbarItemButton(const std::shared_ptr<UIButton>& button,
                                                    const std::string& text, CGFloat inset) {
    if (!button)
        return;
    button->setImage(nullptr, UIControlStateNormal);
    button->setTitle(text, UIControlStateNormal);
    button->setTintColor(UIColor::whiteColor());
    // Opposite insets slide the title without changing the width it has: 10 gives left 10 and
    // right -10, a shift of 10 points, while 0 leaves it in place.
    button->setTitleEdgeInsets({0, inset, 0, -inset});
}

PHAssetPtr RNPhotoEditorViewController::assetFromUri(const std::string& uri) {
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({RNUploadUtils::convertUriToAssetId(uri)});
    return assets.empty() ? nullptr : assets.front();
}

std::shared_ptr<RNPhotoEditorViewController> RNPhotoEditorViewController::launchAssetEditing(
    const ScriptValue& item, ResolveBlock resolve, RCTPromiseRejectBlock reject) {
    load();
    std::string uri = script::stringForKey(item, "uri").value_or("");
    std::string name = script::stringForKey(item, "name").value_or("");
    EDKPhotoPtr photo;
    if (RNUploadUtils::isAsset(uri)) {
        UIImagePtr image;
        if (auto asset = assetFromUri(uri)) {
            PHImageRequestOptions options;
            // The handler writes to a local by reference and the photo is made right after the
            // request, so the image has to be delivered before the call returns.
            options.synchronous = true;
            // A picture that is not on the device is not downloaded; `image` can then stay null,
            // and the photo is created from null.
            options.networkAccessAllowed = false;
            PHImageManager::defaultManager().requestImageForAsset(
                asset, RNUploadUtils::targetSizeForItem(item), PHImageContentMode::AspectFill, options,
                [&image](const UIImagePtr& delivered, const ScriptValue&) { image = delivered; });
        }
        photo = EDKPhoto::create(image);
    } else if (RNUploadUtils::isFile(uri)) {
        photo = EDKPhoto::create(RNUploadUtils::imageAtPath(RNUploadUtils::convertUriToFile(uri)));
    } else {
        // A URI of any other kind does not reject: the editor is still opened, on a photo created
        // without an image.
        photo = EDKPhoto::create(nullptr);
    }

    std::shared_ptr<RNPhotoEditorViewController> bridge;
    // The caller waits for this block, which is why it may capture the locals by reference and
    // fill in `bridge`.
    dispatch_sync(dispatch_get_main_queue(), [&] {
        bridge = createShared<RNPhotoEditorViewController>();
        // The callbacks are in place before the editor is presented, so the first delegate call
        // already finds them.
        bridge->resolver_ = std::move(resolve);
        bridge->rejecter_ = std::move(reject);
        bridge->originalFilename_ = name;
        auto configuration = EDKConfiguration::create([](EDKConfigurationBuilder&) {});
        auto editor = EDKEditorViewController::create(photo, configuration);
        editor->setDelegate(bridge);
        editor->setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
        bridge->vc_ = editor;
        auto top = RNUploadUtils::topViewController();
        if (!top) {
            // Nothing could ever close an editor that is not shown: the session ends here.
            if (auto rejecter = std::exchange(bridge->rejecter_, nullptr))
                rejecter("E_NO_TOP_VC", "Could not find top view controller", nullptr);
            bridge->resolver_ = nullptr;
            return;
        }
        top->presentViewController(editor, true);
    });
    // Not null even when the launch was rejected; the bridge then merely has no callbacks left.
    return bridge;
}

void RNPhotoEditorViewController::editorDidSave(const std::shared_ptr<EDKEditorViewController>&,
                                                const std::shared_ptr<UIImage>&, const NSData& data) {
    // Set as soon as the save begins, not when the library finishes, so a cancel arriving in
    // between is ignored and the save still settles the session.
    if (std::exchange(finishing_, true))
        return;
    // Captured by the completion, this strong reference keeps the session alive until the library
    // answers.
    auto bridge = self<RNPhotoEditorViewController>();
    // Shared because one block writes the identifier and another reads it later; a string captured
    // by value would still be empty in the completion.
    auto identifier = std::make_shared<std::string>();
    PHAssetResourceCreationOptions options;
    options.shouldMoveFile = true;
    options.originalFilename = originalFilename_;
    PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [identifier, data, options] {
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            request->addResourceWithType(PHAssetResourceType::Photo, data, options);
            *identifier = request->placeholderForCreatedAsset().localIdentifier;
        },
        [bridge, identifier](bool, const NSErrorPtr&) {
            // The outcome is not looked at: a photo the library refused leaves an identifier
            // that fetches nothing, which the caller reports.
            dispatch_async(dispatch_get_main_queue(), [bridge, identifier] {
                // Back on the main queue, where the editor may be dismissed and where the other
                // delegate paths use the same callbacks.
                if (bridge->vc_)
                    bridge->vc_->dismissViewControllerAnimated(true);
                bridge->rejecter_ = nullptr;
                if (auto resolver = std::exchange(bridge->resolver_, nullptr))
                    resolver(*identifier);
            });
        });
}

void RNPhotoEditorViewController::editorDidCancel(const std::shared_ptr<EDKEditorViewController>&) {
    dismissAndReject("Cancelled", "User Cancelled editing");
}

void RNPhotoEditorViewController::editorDidFailToGeneratePhoto(
    const std::shared_ptr<EDKEditorViewController>&) {
    dismissAndReject("Error", "Fail to generate photo");
}

void RNPhotoEditorViewController::dismissAndReject(const std::string& code, const std::string& message) {
    if (std::exchange(finishing_, true))
        return;
    if (vc_)
        vc_->dismissViewControllerAnimated(true);
    resolver_ = nullptr;
    // The member is emptied before the call, so code run by the rejection finds nothing left to
    // settle.
    if (auto rejecter = std::exchange(rejecter_, nullptr))
        rejecter(code, message, nullptr);
}
