#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

enum class UIButtonType {
    Custom = 0,
    System = 1,
    DetailDisclosure = 2,
    InfoLight = 3,
    InfoDark = 4,
    ContactAdd = 5,
    Close = 7
};

// A control with a title, an image and a background image per control state. A value for
// a state the button is in is looked up for that exact state, then (for a selected
// button) for Selected, then for Normal. The image sits before the title, both centred.
class UIButton : public UIControl {
public:
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    // A custom button.
    static std::shared_ptr<UIButton> create(CGRect frame = CGRectZero);

    UIButtonType buttonType() const { return buttonType_; }

    void setTitle(std::optional<std::string> title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    void setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state);
    std::shared_ptr<NSAttributedString> attributedTitleForState(UIControlState state) const;
    // Without a colour for the state: the tint colour for a system button (grey when
    // disabled), white for a custom one.
    void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
    std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
    std::shared_ptr<UIColor> currentTitleColor() const { return titleColorForState(state()); }
    void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> imageForState(UIControlState state) const;
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // The label and image view the button shows its current title and image in.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    // Moves and narrows the title's place (negative insets widen it).
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets insets);

    // Image and title side by side plus the content insets.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override { return sizeThatFits(CGSizeZero); }
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void tintColorDidChange() override { updateContent(); }
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UIButton() = default;
    void stateDidChange() override { updateContent(); }

private:
    template <class T>
    T lookup(const std::map<UIControlState, T>& values, UIControlState state) const;
    void updateContent();
    CGSize titleSize() const;

    UIButtonType buttonType_ = UIButtonType::Custom;
    std::map<UIControlState, std::optional<std::string>> titles_;
    std::map<UIControlState, std::shared_ptr<NSAttributedString>> attributedTitles_;
    std::map<UIControlState, std::shared_ptr<UIColor>> titleColors_;
    std::map<UIControlState, std::shared_ptr<UIImage>> images_;
    std::map<UIControlState, std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentEdgeInsets_ = UIEdgeInsetsZero;
    UIEdgeInsets titleEdgeInsets_ = UIEdgeInsetsZero;
};

using UIButtonPtr = std::shared_ptr<UIButton>;
