#pragma once

#include <memory>

#include "platform/editorkit/EDKConfiguration.h"
#include "platform/editorkit/EDKPhoto.h"
#include "platform/editorkit/EDKToolbarItem.h"
#include "platform/foundation/NSData.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIViewController.h"

class EDKEditorViewController;

// What an editor tells its delegate when the user is done; the delegate dismisses it.
class EDKEditorViewControllerDelegate {
public:
    virtual ~EDKEditorViewControllerDelegate() = default;
    // The edited picture and its JPEG at the configuration's quality.
    virtual void editorDidSave(const std::shared_ptr<EDKEditorViewController>& editor,
                               const std::shared_ptr<UIImage>& image, const NSData& data) = 0;
    virtual void editorDidCancel(const std::shared_ptr<EDKEditorViewController>& editor) = 0;
    // The photo had no picture or it could not be encoded.
    virtual void editorDidFailToGeneratePhoto(const std::shared_ptr<EDKEditorViewController>& editor) = 0;
};

// The kit's editor screen: the photo above a toolbar. The user's edit here is turning the
// picture a quarter to the left; the toolbar's trailing button saves, its leading one
// cancels.
class EDKEditorViewController : public UIViewController {
public:
    static std::shared_ptr<EDKEditorViewController> create(EDKPhotoPtr photo,
                                                           EDKConfigurationPtr configuration);

    // Held weakly, as the platform holds delegates.
    std::shared_ptr<EDKEditorViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<EDKEditorViewControllerDelegate>& delegate);

    const EDKPhotoPtr& photo() const { return photo_; }
    // The picture as edited so far.
    const std::shared_ptr<UIImage>& editedImage() const { return edited_; }
    // The item the toolbar shows (what the hook answered), once the view is loaded.
    const EDKToolbarItemPtr& toolbarItem() const { return toolbarItem_; }

    // The user's actions.
    void turnLeft();
    void save();
    void cancel();

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    friend struct CreateAccess;
    EDKEditorViewController(EDKPhotoPtr photo, EDKConfigurationPtr configuration);

    EDKPhotoPtr photo_;
    EDKConfigurationPtr configuration_;
    std::shared_ptr<UIImage> edited_;
    std::weak_ptr<EDKEditorViewControllerDelegate> delegate_;
    EDKToolbarItemPtr toolbarItem_;
    std::shared_ptr<UIImageView> canvas_;
    std::shared_ptr<UIView> toolbar_;
};

using EDKEditorViewControllerPtr = std::shared_ptr<EDKEditorViewController>;
