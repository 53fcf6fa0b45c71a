/*
 * Wraps the drawing canvas in a view that scripts configure and that saves the signature. Props
 * are gathered first; the first layout pass then creates the canvas at the size known by then and
 * adds the label and buttons in a tablet or phone arrangement. Saving takes the image from the
 * canvas, writes it as a PNG, wipes the pad and tells the manager, which also hears when a stroke
 * begins. The manager is held weakly, and its events are simply not sent once it is gone.
 */
#include "modules/signature/RSSignatureView.h"

#include <numbers>

#include "modules/signature/PPSSignatureView.h"
#include "modules/signature/RSSignatureViewManager.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CGPath.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"

namespace {

// The name is fixed, so each save replaces the file of the one before.
constexpr const char* kFileName = "signature.png";

// signingLine(2) gives "x_ _ _".
std::string signingLine(int underscores) {
    std::string line = "x_";
    for (int i = 0; i < underscores; ++i) line += " _";
    return line;
}

std::shared_ptr<UIColor> lightGrey(double level) {
    return UIColor::colorWithWhite(level / 255.0, 1);
}

}  // namespace

std::shared_ptr<RSSignatureView> RSSignatureView::create(std::weak_ptr<RSSignatureViewManager> manager) {
    auto view = createShared<RSSignatureView>();
    view->manager_ = std::move(manager);
    view->setBackgroundColor(UIColor::whiteColor());
    view->strokeColor_ = UIColor::blackColor();
    view->border_ = CAShapeLayer::layer();
    view->border_->setStrokeColor(kCGColorBlack);
    // No fill, so that the shape draws just its outline.
    view->border_->setFillColor(std::nullopt);
    view->layer()->addSublayer(view->border_);
    return view;
}

void RSSignatureView::setProps(const ScriptValue& props) {
    // A key that is absent or not a boolean leaves the field as it was, so props may arrive in
    // parts.
    auto flag = [&](const char* key, bool& field) {
        if (auto value = script::boolForKey(props, key))
            field = *value;
    };
    flag("rotateClockwise", rotateClockwise_);
    flag("square", square_);
    flag("showBorder", showBorder_);
    flag("showNativeButtons", showNativeButtons_);
    flag("showTitleLabel", showTitleLabel_);
    // Colours count only until the first layout, which hands them to the canvas; later values are
    // ignored.
    if (const auto* color = script::valueForKey(props, "backgroundColor"); color && !loaded_) {
        if (auto background = RCTConvert::UIColor(*color))
            setBackgroundColor(background);
    }
    if (const auto* color = script::valueForKey(props, "strokeColor"); color && !loaded_) {
        if (auto stroke = RCTConvert::UIColor(*color))
            strokeColor_ = stroke;
    }
    // Lets layoutSubviews apply a changed showBorder_. The title and button flags are read in the
    // first layout only.
    setNeedsLayout();
}

void RSSignatureView::layoutSubviews() {
    UIView::layoutSubviews();
    // The canvas and its controls are built once; later passes update just the border.
    if (!loaded_) {
        loaded_ = true;
        sign_ = PPSSignatureView::create({CGPointZero, bounds().size});
        // Has to follow create, which sets white and black itself.
        sign_->setBackgroundColor(backgroundColor());
        sign_->setStrokeColor(strokeColor_);
        // This view owns the canvas and the canvas owns the handler, so a strong pointer would
        // keep all of them alive for good.
        std::weak_ptr<RSSignatureView> weak = self<RSSignatureView>();
        sign_->setStrokeBeganHandler([weak] {
            auto view = weak.lock();
            auto manager = view ? view->manager_.lock() : nullptr;
            if (manager)
                manager->publishDraggedEvent(view);
        });
        addSubview(sign_);
        if (PlatformSettings::current().idiom == UIUserInterfaceIdiom::Pad)
            layOutForTablet();
        else
            layOutForPhone();
    }
    border_->setPath(showBorder_ ? CGPathCreateWithRect(bounds()) : nullptr);
    border_->setFrame(bounds());
}

std::shared_ptr<UIButton> RSSignatureView::makeButton(const std::string& title, CGRect frame,
                                                      void (RSSignatureView::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTitle(title, UIControlStateNormal);
    button->setFrame(frame);
    button->titleLabel()->setLineBreakMode(NSLineBreakMode::ByClipping);
    button->setBackgroundColor(lightGrey(250));
    std::weak_ptr<RSSignatureView> weak = self<RSSignatureView>();
    button->addTarget(
        [weak, action](UIControl&) {
            if (auto view = weak.lock())
                ((*view).*action)();
        },
        UIControlEventTouchUpInside);
    // Buttons sit inside the canvas, so their frames are in its coordinates and sign_ must exist
    // before this is called.
    sign_->addSubview(button);
    return button;
}

void RSSignatureView::layOutForTablet() {
    CGSize size = bounds().size;
    if (showTitleLabel_) {
        titleLabel_ = UILabel::create({0, 0, size.width, 24});
        // Centred across, 120 points above the bottom: in a view of 768 × 400 the centre is (384,
        // 280).
        titleLabel_->setCenter({size.width * 0.5, size.height - 120});
        titleLabel_->setText(signingLine(51));
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        titleLabel_->setLineBreakMode(NSLineBreakMode::ByClipping);
        titleLabel_->setTextColor(lightGrey(200));
        sign_->addSubview(titleLabel_);
    }
    if (showNativeButtons_) {
        CGSize canvas = sign_->bounds().size;
        saveButton_ =
            makeButton("Save", {canvas.width - 80, 0, 80, 55}, &RSSignatureView::onSaveButtonPressed);
        resetButton_ = makeButton("Reset", {0, 0, 80, 55}, &RSSignatureView::onClearButtonPressed);
    }
}

void RSSignatureView::layOutForPhone() {
    CGSize size = bounds().size;
    const auto quarterTurn = CGAffineTransformMakeRotation(std::numbers::pi / 2);
    if (showTitleLabel_) {
        // The label is laid out flat and then turned about its centre, so its width runs down the
        // screen. In a view of 375 × 667 it is 587 wide and, once turned, covers y from 40 to 627
        // around x = 40.
        titleLabel_ = UILabel::create({0, 0, size.height - 80, 24});
        titleLabel_->setCenter({40, size.height * 0.5});
        titleLabel_->setTransform(quarterTurn);
        titleLabel_->setText(signingLine(33));
        titleLabel_->setTextAlignment(NSTextAlignment::Left);
        titleLabel_->setLineBreakMode(NSLineBreakMode::ByClipping);
        titleLabel_->setTextColor(lightGrey(200));
        sign_->addSubview(titleLabel_);
    }
    if (showNativeButtons_) {
        CGSize canvas = sign_->bounds().size;
        saveButton_ = makeButton("Save", {canvas.width - 55, canvas.height - 80, 55, 80},
                                 &RSSignatureView::onSaveButtonPressed);
        resetButton_ =
            makeButton("Reset", {canvas.width - 55, 0, 55, 80}, &RSSignatureView::onClearButtonPressed);
        // Turned only after makeButton has set the frame, because UIKit's frame is not meaningful
        // on a view with a transform.
        saveButton_->setTransform(quarterTurn);
        resetButton_->setTransform(quarterTurn);
    }
}

void RSSignatureView::saveImage() {
    if (!sign_)
        return;
    for (auto& button : {saveButton_, resetButton_})
        if (button)
            button->setHidden(true);
    // Despite its name, rotateClockwise_ only says whether to turn: signatureImage turns
    // counter-clockwise, and not on a tablet.
    auto image = sign_->signatureImage(rotateClockwise_, square_);
    // Shown again before the early returns below, so that a save that fails or finds nothing can't
    // leave the buttons hidden.
    for (auto& button : {saveButton_, resetButton_})
        if (button)
            button->setHidden(false);
    // Null when no stroke was drawn, even if there are dots; no file is written and no event sent.
    if (!image)
        return;

    auto folders = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    auto png = UIImagePNGRepresentation(image);
    if (folders.empty() || !png)
        return;
    std::string path = folders.front() + "/" + kFileName;
    NSErrorPtr error;
    // Written atomically (the `true`), so a failed write doesn't leave a half-written file at the
    // path.
    if (!png->writeToFile(path, true, &error)) {
        NSLog("Error: %s",
              error ? error->localizedDescription().c_str() : "the signature could not be written");
        return;
    }
    // Wiped only once the file is written: each earlier return leaves the ink in place for another
    // try. The event below uses the PNG data already made, so it isn't affected.
    sign_->erase();
    if (auto manager = manager_.lock())
        manager->publishSaveImageEvent(self<RSSignatureView>(), path, png->base64EncodedString());
}

void RSSignatureView::erase() {
    // Before the first layout there is no canvas and nothing to wipe.
    if (sign_)
        sign_->erase();
}
