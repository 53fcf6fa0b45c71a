#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/editorkit/EDKEditorViewController.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UIButton.h"

// Opens the photo-editing kit's editor on a media item and saves what the user produces
// to the photo library as a new photo named as the item was. One bridge per editing
// session; it is the editor's delegate and settles the session's callbacks once:
//   saved      → resolve(the new asset's local identifier), even when the library refused
//                the photo (the identifier then fetches nothing);
//   cancelled  → reject("Cancelled", "User Cancelled editing");
//   no picture → reject("Error", "Fail to generate photo").
class RNPhotoEditorViewController : public NSObject, public EDKEditorViewControllerDelegate {
public:
    using ResolveBlock = std::function<void(const std::optional<std::string>& localIdentifier)>;

    // Installs the kit's toolbar-item hook (once per process); launching does it first.
    static void load();

    // From any queue but the main one (or on it): reads the item's picture ("uri" "ph://"
    // at "width" × "height", or "file://"), then on the main queue makes the editor and
    // presents it over the top controller. Answers the bridge running it. Without a
    // controller to present on, rejects "E_NO_TOP_VC" at once.
    static std::shared_ptr<RNPhotoEditorViewController> launchAssetEditing(const ScriptValue& item,
                                                                           ResolveBlock resolve,
                                                                           RCTPromiseRejectBlock reject);
    // The first asset with the URI's local identifier; nil when none.
    static PHAssetPtr assetFromUri(const std::string& uri);
    // The look the app gives the editor's toolbar buttons: the title alone, white, moved
    // right by `inset`.
    static void toolbarItemButton(const std::shared_ptr<UIButton>& button, const std::string& text,
                                  CGFloat inset);

    const std::shared_ptr<EDKEditorViewController>& vc() const { return vc_; }
    const std::string& originalFilename() const { return originalFilename_; }

    void editorDidSave(const std::shared_ptr<EDKEditorViewController>& editor,
                       const std::shared_ptr<UIImage>& image, const NSData& data) override;
    void editorDidCancel(const std::shared_ptr<EDKEditorViewController>& editor) override;
    void editorDidFailToGeneratePhoto(const std::shared_ptr<EDKEditorViewController>& editor) override;

private:
    friend struct CreateAccess;
    RNPhotoEditorViewController() = default;
    // Main queue: dismisses the editor, then rejects once.
    void dismissAndReject(const std::string& code, const std::string& message);

    ResolveBlock resolver_;
    RCTPromiseRejectBlock rejecter_;
    std::string originalFilename_;
    std::shared_ptr<EDKEditorViewController> vc_;
    bool finishing_ = false;  // the user's first answer ends the session
};
