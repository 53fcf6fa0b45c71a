/*
 * Turns a list of tab items into a row of equal-width button views and passes taps to the
 * delegate. Setting the items only stores them and asks for layout; the layout pass then reuses,
 * creates or drops buttons, links each item to its button and refreshes it. A button holds its
 * item weakly and copies the item's looks on each update. Taps report the item but leave the
 * selection alone, so a receiver that wants it changed calls setSelectedItem().
 */
#include "platform/uikit/UITabBar.h"

#include <algorithm>

#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITabBarItem.h"

namespace {

UITabBarButtonView::LayoutHook& layoutHook() {
    // A function-local static is built on first use, so the hook can be set from another file's
    // static initialisation.
    static UITabBarButtonView::LayoutHook hook;
    return hook;
}

constexpr CGFloat kIconSize = 30;
constexpr CGFloat kBadgeHeight = 18;

}  // namespace

// ---- Button view -----------------------------------------------------------------------

UITabBarButtonView::UITabBarButtonView() = default;

std::shared_ptr<UITabBarButtonView> UITabBarButtonView::create(const std::shared_ptr<UITabBarItem>& item) {
    auto button = createShared<UITabBarButtonView>();
    button->item_ = item;
    button->imageView_ = UIImageView::create();
    button->imageView_->setRuntimeClassName("UITabBarSwappableImageView");
    button->addSubview(button->imageView_);
    button->titleLabel_ = UILabel::create();
    button->titleLabel_->setRuntimeClassName("UITabBarButtonLabel");
    button->addSubview(button->titleLabel_);
    button->badgeView_ = UIView::create();
    button->badgeView_->setRuntimeClassName("_UIBadgeView");
    // Hidden until update() finds a badge value on the item.
    button->badgeView_->setHidden(true);
    button->addSubview(button->badgeView_);
    return button;
}

void UITabBarButtonView::setLayoutHook(LayoutHook hook) {
    layoutHook() = std::move(hook);
}

void UITabBarButtonView::update(bool selected) {
    selected_ = selected;
    // The item can be gone before its button is; the button then keeps the looks it last had.
    auto item = item_.lock();
    if (!item)
        return;
    imageView_->setImage(selected ? item->selectedImage() : item->image());
    titleLabel_->setText(item->title());
    titleLabel_->setHidden(item->title().empty());
    // The title stands in for a missing accessibility label, so an item with only a title can
    // still be read out.
    setAccessibilityLabel(item->accessibilityLabel().empty() ? item->title() : item->accessibilityLabel());
    bool badged = item->badgeValue().has_value();
    badgeView_->setHidden(!badged);
    badgeView_->setBackgroundColor(item->badgeColor() ? item->badgeColor() : UIColor::systemRedColor());
    // A title or badge that comes or goes moves the icon or resizes the badge, so the frames must
    // be worked out again.
    setNeedsLayout();
}

void UITabBarButtonView::layoutSubviews() {
    auto item = item_.lock();
    CGRect b = bounds();
    UIEdgeInsets insets = item ? item->imageInsets() : UIEdgeInsetsZero;
    bool hasTitle = item && !item->title().empty();
    // With a title the icon starts at 4 and the title at 4 + 30 + 1 = 35, ending at 47 within the
    // 49-point bar. Without one the icon is centred, at 9.5.
    CGFloat iconY = hasTitle ? 4 : (b.size.height - kIconSize) / 2;
    CGRect icon = CGRectMake((b.size.width - kIconSize) / 2, iconY, kIconSize, kIconSize);
    imageView_->setFrame(UIEdgeInsetsInsetRect(icon, insets));
    titleLabel_->setFrame(CGRectMake(0, iconY + kIconSize + 1, b.size.width, hasTitle ? 12 : 0));
    if (item && item->badgeValue()) {
        // Grows by 7 points a character but is never narrower than it is high: "5" gives 15,
        // raised to 18, and "12" gives 22.
        CGFloat width =
            std::max<CGFloat>(kBadgeHeight, 8 + 7 * static_cast<CGFloat>(item->badgeValue()->size()));
        badgeView_->setFrame(CGRectMake(CGRectGetMaxX(icon) - 6, icon.origin.y - 2, width, kBadgeHeight));
    }
    // Runs last, so the hook sees the finished frames and its own changes stand until the next
    // layout.
    if (auto& hook = layoutHook())
        hook(*this);
}

void UITabBarButtonView::simulateTap() {
    auto item = item_.lock();
    // Climbs to the nearest enclosing tab bar, so a button outside a bar ignores the tap.
    for (auto v = superview(); v; v = v->superview()) {
        if (auto bar = std::dynamic_pointer_cast<UITabBar>(v)) {
            if (auto delegate = bar->delegate())
                delegate->tabBarDidSelectItem(bar, item);
            return;
        }
    }
}

std::string UITabBarButtonView::dumpDetails() const {
    auto item = item_.lock();
    if (!item)
        return {};
    std::string text = "title='" + item->title() + "'";
    if (item->badgeValue())
        text += " badge='" + *item->badgeValue() + "'";
    if (selected_)
        text += " selected";
    return text;
}

// ---- Bar -------------------------------------------------------------------------------

UITabBar::UITabBar() : standardAppearance_(std::make_shared<UITabBarAppearance>()) {}

std::shared_ptr<UITabBar> UITabBar::create(CGRect frame) {
    auto bar = createShared<UITabBar>();
    bar->backgroundView_ = uibar::setUp(*bar, frame);
    return bar;
}

UIAppearanceProxy& UITabBar::appearance() {
    return UIAppearanceProxy::forClass<UITabBar>();
}

void UITabBar::setItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool animated) {
    items_ = std::move(items);
    // A selected item missing from the new list is deselected; one that stays keeps its selection,
    // even at another index.
    if (auto selected = selectedItem_.lock();
        selected && std::find(items_.begin(), items_.end(), selected) == items_.end()) {
        selectedItem_.reset();
    }
    watchItems();
    setNeedsLayout();
}

void UITabBar::watchItems() {
    auto relayout = uibar::relayoutHandler(self<UITabBar>());
    // Each item gets the bar's relayout handler, so a later change to the item can refresh its
    // button.
    for (auto& item : items_) item->setChangeHandler(relayout);
}

void UITabBar::setSelectedItem(const std::shared_ptr<UITabBarItem>& item) {
    selectedItem_ = item;
    // Before the first layout there are no buttons to update; the stored item is then applied when
    // layoutSubviews() makes them.
    for (auto& button : buttons_) button->update(button->item() == item);
}

std::shared_ptr<UITabBarButtonView> UITabBar::buttonViewForItem(
    const std::shared_ptr<UITabBarItem>& item) const {
    for (auto& button : buttons_) {
        if (button->item() == item)
            return button;
    }
    return nullptr;
}

void UITabBar::simulateTapOnItemAtIndex(size_t index) {
    if (index >= items_.size())
        return;
    if (auto button = buttonViewForItem(items_[index])) {
        button->simulateTap();
    } else if (auto delegate = delegate_.lock()) {
        delegate->tabBarDidSelectItem(self<UITabBar>(), items_[index]);
    }
}

void UITabBar::setStandardAppearance(std::shared_ptr<UITabBarAppearance> appearance) {
    // Nil brings back a default appearance, which keeps standardAppearance() from returning nil.
    standardAppearance_ = appearance ? std::move(appearance) : std::make_shared<UITabBarAppearance>();
}

CGSize UITabBar::sizeThatFits(CGSize size) const {
    return {size.width, bounds().size.height};
}

void UITabBar::layoutSubviews() {
    CGRect b = bounds();
    backgroundView_->setFrame(b);
    std::vector<std::shared_ptr<UITabBarButtonView>> buttons;
    for (auto& item : items_) {
        // Looks in the previous pass's buttons, so an item that stays keeps its view. That is why
        // buttons_ is replaced only after this loop and the clean-up below.
        auto button = buttonViewForItem(item);
        if (!button)
            button = UITabBarButtonView::create(item);
        buttons.push_back(button);
    }
    for (auto& old : buttons_) {
        if (std::find(buttons.begin(), buttons.end(), old) == buttons.end()) {
            // The item's link is cleared only if it still points at this button, as another button
            // may have taken it over.
            if (auto item = old->item(); item && item->view() == old)
                item->setView(nullptr);
            old->removeFromSuperview();
        }
    }
    buttons_ = std::move(buttons);
    auto selected = selectedItem_.lock();
    // The empty case avoids a division by zero. Five items across 375 points get 75 each, so the
    // third starts at 150.
    CGFloat width = buttons_.empty() ? 0 : b.size.width / static_cast<CGFloat>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto& button = buttons_[i];
        if (button->superview().get() != this)
            addSubview(button);
        // Uses the fixed content height, not the bar's, so extra height for a bottom safe area
        // stays below the buttons.
        button->setFrame(CGRectMake(width * static_cast<CGFloat>(i), 0, width, UITabBarContentHeight));
        button->update(items_[i] == selected);
        items_[i]->setView(button);
        // Lays the button out now, after update() has marked it, so its frames and the hook are
        // done within the bar's own pass.
        button->layoutIfNeeded();
    }
}

std::string UITabBar::dumpDetails() const {
    auto selected = selectedItem_.lock();
    // The index is given only when the selected item is in the list; otherwise just the count is
    // printed.
    auto it = std::find(items_.begin(), items_.end(), selected);
    if (it == items_.end())
        return "items=" + std::to_string(items_.size());
    return "items=" + std::to_string(items_.size()) + " selected=" + std::to_string(it - items_.begin());
}
