/*
 * Runs the editor screen: it shows the photo, turns it and reports the outcome to the delegate.
 * create fixes the photo and configuration, and viewDidLoad builds the views and wires the toolbar
 * buttons to cancel and save. edited_ carries the picture from the photo through each turn to the
 * save. The screen doesn't close itself; it only calls the delegate.
 */
#include "platform/editorkit/EDKEditorViewController.h"

#include "platform/editorkit/EDKCallLog.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/quartz/CGImageTurn.h"
#include "platform/uikit/UIColor.h"

namespace {

constexpr CGFloat kEditorToolbarHeight = 49;

}  // namespace

std::shared_ptr<EDKEditorViewController> EDKEditorViewController::create(EDKPhotoPtr photo,
                                                                         EDKConfigurationPtr configuration) {
    EDKRecordCall("EditorViewController");
    // turnLeft and save read configuration_ without a null check, so a missing one is replaced
    // here.
    if (!configuration)
        configuration = EDKConfiguration::create(nullptr);
    return createShared<EDKEditorViewController>(std::move(photo), std::move(configuration));
}

EDKEditorViewController::EDKEditorViewController(EDKPhotoPtr photo, EDKConfigurationPtr configuration)
    : photo_(std::move(photo)), configuration_(std::move(configuration)) {
    // Without a photo the editor can still be made; turnLeft then does nothing and save reports a
    // failure.
    edited_ = photo_ ? photo_->image() : nullptr;
}

void EDKEditorViewController::setDelegate(const std::shared_ptr<EDKEditorViewControllerDelegate>& delegate) {
    EDKRecordCall("setDelegate");
    delegate_ = delegate;
}

void EDKEditorViewController::viewDidLoad() {
    view()->setBackgroundColor(UIColor::blackColor());
    canvas_ = UIImageView::create();
    canvas_->setContentMode(UIViewContentMode::ScaleAspectFit);
    canvas_->setImage(edited_);
    view()->addSubview(canvas_);
    toolbar_ = UIView::create();
    view()->addSubview(toolbar_);
    toolbarItem_ = EDKApplyToolbarItemHook(EDKToolbarItem::create());
    // When the hook answers no item, the toolbar stays empty and viewDidLayoutSubviews skips the
    // buttons.
    if (!toolbarItem_)
        return;
    // The editor owns the item, which holds the buttons and their handlers; a strong capture would
    // close that circle and keep the editor alive.
    std::weak_ptr<EDKEditorViewController> weak = self<EDKEditorViewController>();
    if (auto& leading = toolbarItem_->leadingButton()) {
        leading->addTarget(
            [weak](UIControl&) {
                if (auto editor = weak.lock())
                    editor->cancel();
            },
            UIControlEventTouchUpInside);
        toolbar_->addSubview(leading);
    }
    if (auto& trailing = toolbarItem_->trailingButton()) {
        trailing->addTarget(
            [weak](UIControl&) {
                if (auto editor = weak.lock())
                    editor->save();
            },
            UIControlEventTouchUpInside);
        toolbar_->addSubview(trailing);
    }
}

void EDKEditorViewController::viewDidLayoutSubviews() {
    CGRect bounds = view()->bounds();
    CGFloat bottom = view()->safeAreaInsets().bottom;
    // With bounds of 375 by 812 and insets of 44 at the top and 34 at the bottom, the toolbar
    // starts at 812 - 34 - 49 = 729 and the canvas is 729 - 44 = 685 high.
    CGFloat toolbarTop = bounds.size.height - bottom - kEditorToolbarHeight;
    canvas_->setFrame(
        {{0, view()->safeAreaInsets().top}, {bounds.size.width, toolbarTop - view()->safeAreaInsets().top}});
    toolbar_->setFrame({{0, toolbarTop}, {bounds.size.width, kEditorToolbarHeight}});
    if (!toolbarItem_)
        return;
    if (auto& leading = toolbarItem_->leadingButton()) {
        CGSize size = leading->sizeThatFits(CGSizeZero);
        leading->setFrame({{16, (kEditorToolbarHeight - size.height) / 2}, size});
    }
    if (auto& trailing = toolbarItem_->trailingButton()) {
        CGSize size = trailing->sizeThatFits(CGSizeZero);
        trailing->setFrame(
            {{bounds.size.width - 16 - size.width, (kEditorToolbarHeight - size.height) / 2}, size});
    }
}

void EDKEditorViewController::turnLeft() {
    if (!edited_ || !configuration_->values().allowsTurning)
        return;
    // EXIF orientation 8 stands for a quarter turn to the left. Each turn starts from the last
    // result, so turns add up.
    edited_ = UIImage::imageWithCGImage(
        CGImageCreateTurned(edited_->CGImage(), CGAffineTransformForEXIFOrientation(8)), edited_->scale());
    // Before the view is loaded there is no canvas; viewDidLoad picks up edited_ later.
    if (canvas_)
        canvas_->setImage(edited_);
}

void EDKEditorViewController::save() {
    auto delegate = this->delegate();
    if (!delegate)
        return;
    // A strong reference keeps the editor alive through the callback, in which the delegate may
    // let go of it.
    auto editor = self<EDKEditorViewController>();
    auto jpeg =
        edited_ ? CGImageJPEGData(edited_->CGImage(), configuration_->values().jpegQuality) : std::nullopt;
    if (!jpeg) {
        delegate->editorDidFailToGeneratePhoto(editor);
        return;
    }
    delegate->editorDidSave(editor, edited_, NSData(std::move(*jpeg)));
}

void EDKEditorViewController::cancel() {
    if (auto delegate = this->delegate())
        delegate->editorDidCancel(self<EDKEditorViewController>());
}
