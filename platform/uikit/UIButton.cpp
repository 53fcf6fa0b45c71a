/*
 * Keeps titles, colours and images per control state and shows the entries for the current state
 * in a label and an image view that are made on first need. Setters for title, title colour and
 * image, as well as tint and state changes, end in updateContent, which picks the values and asks
 * for layout. layoutSubviews then places the two views side by side. The background image has no
 * view of its own: drawRect paints it into the bounds.
 */
#include "platform/uikit/UIButton.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/UIViewDump.h"

// The type is set before any content exists, because titleLabel reads it just once, when it makes
// the label and picks the font size.
std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = createShared<UIButton>();
    button->buttonType_ = type;
    button->setDefaultAccessibilityElement(true);
    button->updateContent();
    return button;
}

std::shared_ptr<UIButton> UIButton::create(CGRect frame) {
    auto button = buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    return button;
}

template <class T>
T UIButton::lookup(const std::map<UIControlState, T>& values, UIControlState state) const {
    // With entries for Normal and Selected, the state Selected|Highlighted gives the Selected
    // entry, while Highlighted alone gives the Normal one. An entry that holds null still counts
    // as found, so it stops the fallback: a null image set for Highlighted shows no image in that
    // state.
    auto it = values.find(state);
    if (it != values.end())
        return it->second;
    if ((state & UIControlStateSelected) && state != UIControlStateSelected) {
        it = values.find(UIControlStateSelected);
        if (it != values.end())
            return it->second;
    }
    it = values.find(UIControlStateNormal);
    return it != values.end() ? it->second : T{};
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
    titles_[state] = std::move(title);
    updateContent();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
    // An attributed title wins over a plain one, even when it comes from the Normal fallback and
    // the plain title was set for this exact state.
    if (auto attributed = attributedTitleForState(state))
        return attributed->string();
    return lookup(titles_, state);
}

void UIButton::setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state) {
    // A null title is stored, not erased. It hides the Normal attributed title for this state, and
    // titleForState then turns to the plain titles.
    attributedTitles_[state] = title ? title->copy() : nullptr;
    updateContent();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state) {
    titleColors_[state] = std::move(color);
    updateContent();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const {
    // A null entry counts as no colour here and leads to the defaults below. Disabled is tested
    // before highlighted, so a button in both states is grey.
    if (auto color = lookup(titleColors_, state))
        return color;
    if (buttonType_ == UIButtonType::Custom)
        return UIColor::whiteColor();
    if (state & UIControlStateDisabled)
        return UIColor::systemGrayColor();
    auto tint = tintColor();
    return (state & UIControlStateHighlighted) ? tint->colorWithAlphaComponent(0.2) : tint;
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    images_[state] = std::move(image);
    updateContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
    return lookup(images_, state);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    backgroundImages_[state] = std::move(image);
    setNeedsLayout();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
    return lookup(backgroundImages_, state);
}

// The member is assigned before updateContent runs, so the nested call finds a label and fills it
// instead of making another. Asking for the label of a button without a title also creates it,
// hidden until there is text.
std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UILabel::create();
        titleLabel_->setFont(UIFont::systemFontOfSize(buttonType_ == UIButtonType::Custom ? 18 : 17));
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        addSubview(titleLabel_);
        updateContent();
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = UIImageView::create();
        imageView_->setContentMode(UIViewContentMode::Center);
        addSubview(imageView_);
        updateContent();
    }
    return imageView_;
}

void UIButton::setContentEdgeInsets(UIEdgeInsets insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

// Making a missing view re-enters this method, and the nested call does the whole job, so the
// outer one returns at once. With a new title and a new image, the first call makes the label, the
// second makes the image view, and the third fills both and asks for layout.
void UIButton::updateContent() {
    UIControlState state = this->state();
    auto title = titleForState(state);
    if (title && !titleLabel_) {
        titleLabel();  // makes the label, which calls back here
        return;
    }
    if (titleLabel_) {
        if (auto attributed = attributedTitleForState(state)) {
            titleLabel_->setAttributedText(attributed);
        } else {
            titleLabel_->setText(title);
        }
        titleLabel_->setTextColor(titleColorForState(state));
        // Hiding the label for an empty title makes titleSize answer zero, so the image is centred
        // alone.
        titleLabel_->setHidden(!title || title->empty());
    }
    auto image = imageForState(state);
    if (image && !imageView_) {
        imageView();
        return;
    }
    if (imageView_) {
        imageView_->setImage(image);
        imageView_->setHidden(!image);
    }
    setNeedsLayout();
}

CGSize UIButton::titleSize() const {
    if (!titleLabel_ || titleLabel_->isHidden())
        return CGSizeZero;
    return titleLabel_->sizeThatFits(CGSizeZero);
}

// The proposed size is ignored. For a title of 60x20, an image of 24x24 and content insets of 10
// left and right, the width is 60 + 24 + 20 = 104 and the height 24, raised to 30 on a system
// button. A background image acts as a minimum before the insets are added; the title insets do
// not count.
CGSize UIButton::sizeThatFits(CGSize) const {
    CGSize title = titleSize();
    auto image = currentImage();
    CGSize imageSize = image ? image->size() : CGSizeZero;
    CGSize size{title.width + imageSize.width, std::max(title.height, imageSize.height)};
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    size.width += contentEdgeInsets_.left + contentEdgeInsets_.right;
    size.height += contentEdgeInsets_.top + contentEdgeInsets_.bottom;
    if (buttonType_ == UIButtonType::System && title.height > 0) {
        size.height = std::max<CGFloat>(size.height, 30);  // the platform's minimum for text buttons
    }
    return size;
}

void UIButton::layoutSubviews() {
    CGRect content = UIEdgeInsetsInsetRect(bounds(), contentEdgeInsets_);
    CGSize title = titleSize();
    auto image = currentImage();
    CGSize imageSize = image ? image->size() : CGSizeZero;
    CGFloat total = title.width + imageSize.width;
    // In a content width of 100 with an image of 20 and a title of 40, x is 20: the image spans 20
    // to 40 and the title starts at 40. Content that is too wide spills over equally on both
    // sides.
    CGFloat x = content.origin.x + (content.size.width - total) / 2;
    CGFloat midY = content.origin.y + content.size.height / 2;
    if (imageView_) {
        imageView_->setFrame({{x, midY - imageSize.height / 2}, imageSize});
    }
    if (titleLabel_) {
        // The title insets apply after centring, so they change the title's frame without moving
        // the image.
        titleLabel_->setFrame(
            UIEdgeInsetsInsetRect({{x + imageSize.width, midY - title.height / 2}, title}, titleEdgeInsets_));
    }
}

void UIButton::drawRect(CGRect) {
    if (auto background = currentBackgroundImage()) {
        // The variant is chosen at draw time from the button's own traits, and it fills the full
        // bounds, content insets included.
        background->imageWithTraitCollection(traitCollection())->drawInRect(bounds());
    }
}

// Parts are joined by single spaces and absent ones leave no gap, so a disabled, selected button
// without content gives "disabled selected".
std::string UIButton::dumpDetails() const {
    std::string details;
    if (auto title = currentTitle(); title && !title->empty())
        details = "title=" + UIViewDump::quote(*title);
    if (auto image = currentImage()) {
        if (!details.empty())
            details += " ";
        details += "image=" + (image->name().empty() ? std::string("(drawn)") : image->name());
    }
    if (!isEnabled())
        details += details.empty() ? "disabled" : " disabled";
    if (isSelected())
        details += details.empty() ? "selected" : " selected";
    return details;
}
