#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIView.h"

class CAShapeLayer;
class PPSSignatureView;
class RSSignatureViewManager;
class UIButton;
class UILabel;

// The signature pad that the scripts place as "RSSignatureView": the canvas, the optional
// "Save" and "Reset" buttons and grey signing line (laid out for a tablet, or turned a
// quarter turn clockwise for a phone held sideways), and a dashed border. Saving writes
// Documents/signature.png and tells the scripts its path and Base64 text. Main thread.
class RSSignatureView : public UIView {
public:
    static std::shared_ptr<RSSignatureView> create(std::weak_ptr<RSSignatureViewManager> manager);

    // Props (RSSignatureViewManager): colours and the buttons and line take effect at the
    // first layout, the border at every layout, rotation and square at every save.
    void setProps(const ScriptValue& props);
    bool rotateClockwise() const { return rotateClockwise_; }
    bool square() const { return square_; }
    bool showBorder() const { return showBorder_; }

    // The canvas, the buttons and the line; nil before the first layout.
    const std::shared_ptr<PPSSignatureView>& sign() const { return sign_; }
    const std::shared_ptr<UIButton>& saveButton() const { return saveButton_; }
    const std::shared_ptr<UIButton>& resetButton() const { return resetButton_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<CAShapeLayer>& border() const { return border_; }

    // Writes the signature as Documents/signature.png (replacing an earlier one only once
    // the new one is whole), then erases the pad and sends "onSaveEvent". Without a
    // signature, or when writing fails, the pad and the earlier file stay as they were.
    void saveImage();
    void erase();
    void onSaveButtonPressed() { saveImage(); }
    void onClearButtonPressed() { erase(); }

    void layoutSubviews() override;

protected:
    friend struct CreateAccess;
    RSSignatureView() = default;

private:
    void layOutForTablet();
    void layOutForPhone();
    std::shared_ptr<UIButton> makeButton(const std::string& title, CGRect frame,
                                         void (RSSignatureView::*action)());

    std::weak_ptr<RSSignatureViewManager> manager_;
    bool rotateClockwise_ = false;
    bool square_ = false;
    bool showBorder_ = true;
    bool showNativeButtons_ = true;
    bool showTitleLabel_ = true;
    std::shared_ptr<UIColor> strokeColor_;
    std::shared_ptr<PPSSignatureView> sign_;
    std::shared_ptr<UIButton> saveButton_;
    std::shared_ptr<UIButton> resetButton_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<CAShapeLayer> border_;
    bool loaded_ = false;
};
