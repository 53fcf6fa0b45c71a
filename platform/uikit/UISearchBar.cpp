/*
 * Tracks editing focus in a flag and passes each editing event through tell, first to the owner
 * listener and then to the delegate. Typing begins editing if needed, stores the text in the field
 * and then announces it; setText alone announces nothing.
 */
#include "platform/uikit/UISearchBar.h"

std::string UISearchTextField::dumpDetails() const {
    if (!text_.empty())
        return "text='" + text_ + "'";
    if (!placeholder_.empty())
        return "placeholder='" + placeholder_ + "'";
    return {};
}

UISearchBar::UISearchBar() = default;

std::shared_ptr<UISearchBar> UISearchBar::create(CGRect frame) {
    auto bar = createShared<UISearchBar>();
    bar->setFrame(frame);
    // The text and placeholder accessors use the field without a null check, so a bar has to come
    // from create.
    bar->textField_ = std::make_shared<UISearchTextField>();
    // Leaves 8 points at each side: a 320-wide bar gets a 304-wide field. The max stops a narrow
    // bar from giving a negative width.
    bar->textField_->setFrame(CGRectMake(8, 10, std::max<CGFloat>(0, frame.size.width - 16), 36));
    bar->textField_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar->addSubview(bar->textField_);
    return bar;
}

template <class Call>
void UISearchBar::tell(Call call) {
    auto self = this->self<UISearchBar>();
    if (auto owner = owner_.lock())
        call(*owner, self);
    // Locked only after the owner has been called, so a delegate the owner has just set or cleared
    // is respected.
    if (auto delegate = delegate_.lock())
        call(*delegate, self);
}

bool UISearchBar::becomeFirstResponder() {
    if (firstResponder_)
        return true;
    auto self = this->self<UISearchBar>();
    // Only the delegate can refuse; the owner is not asked.
    if (auto delegate = delegate_.lock(); delegate && !delegate->searchBarShouldBeginEditing(self))
        return false;
    // Set before telling, so a listener that calls becomeFirstResponder again returns at once.
    firstResponder_ = true;
    tell([](UISearchBarDelegate& d, const std::shared_ptr<UISearchBar>& bar) {
        d.searchBarTextDidBeginEditing(bar);
    });
    return true;
}

bool UISearchBar::resignFirstResponder() {
    if (!firstResponder_)
        return true;
    firstResponder_ = false;
    tell([](UISearchBarDelegate& d, const std::shared_ptr<UISearchBar>& bar) {
        d.searchBarTextDidEndEditing(bar);
    });
    return true;
}

void UISearchBar::simulateTyping(const std::string& text) {
    // A refusal leaves the text unchanged and sends no change event.
    if (!firstResponder_ && !becomeFirstResponder())
        return;
    setText(text);
    tell([&text](UISearchBarDelegate& d, const std::shared_ptr<UISearchBar>& bar) {
        d.searchBarTextDidChange(bar, text);
    });
}

void UISearchBar::simulateSearchButtonTap() {
    tell([](UISearchBarDelegate& d, const std::shared_ptr<UISearchBar>& bar) {
        d.searchBarSearchButtonClicked(bar);
    });
}

void UISearchBar::simulateCancelButtonTap() {
    tell([](UISearchBarDelegate& d, const std::shared_ptr<UISearchBar>& bar) {
        d.searchBarCancelButtonClicked(bar);
    });
}

std::string UISearchBar::dumpDetails() const {
    std::string text = textField_ ? textField_->dumpDetails() : std::string();
    if (firstResponder_)
        text += text.empty() ? "focused" : " focused";
    return text;
}
