#pragma once

#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIView.h"

class UISearchBar;

enum class UISearchBarStyle : int { Default = 0, Prominent = 1, Minimal = 2 };

// Hears the user's editing in a search bar.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(const std::shared_ptr<UISearchBar>& bar) { return true; }
    virtual void searchBarTextDidBeginEditing(const std::shared_ptr<UISearchBar>& bar) {}
    virtual void searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>& bar) {}
    virtual void searchBarTextDidChange(const std::shared_ptr<UISearchBar>& bar, const std::string& text) {}
    virtual void searchBarSearchButtonClicked(const std::shared_ptr<UISearchBar>& bar) {}
    virtual void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& bar) {}
};

// The search bar's text field. Reports "UISearchBarTextField".
class UISearchTextField : public UIView {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    std::string runtimeClassName() const override { return "UISearchBarTextField"; }
    std::string dumpDetails() const override;

private:
    std::string text_;
    std::string placeholder_;
};

// A search field with an optional cancel button. The simulate methods stand for the
// user's typing and taps and reach the delegate as the user's would.
class UISearchBar : public UIView {
public:
    static std::shared_ptr<UISearchBar> create(CGRect frame = CGRectMake(0, 0, 0, 56));

    std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UISearchBarDelegate>& delegate) { delegate_ = delegate; }

    const std::string& text() const { return textField_->text(); }
    void setText(const std::string& text) { textField_->setText(text); }
    const std::string& placeholder() const { return textField_->placeholder(); }
    void setPlaceholder(const std::string& placeholder) { textField_->setPlaceholder(placeholder); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt) { prompt_ = prompt; }
    std::shared_ptr<UISearchTextField> searchTextField() const { return textField_; }
    UISearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(UISearchBarStyle style) { style_ = style; }
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) { barTintColor_ = std::move(color); }
    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows, bool animated = false) { showsCancelButton_ = shows; }
    // The cancel button's title ("Cancel" by default).
    const std::string& cancelButtonText() const { return cancelButtonText_; }
    void setCancelButtonText(const std::string& text) { cancelButtonText_ = text; }

    bool isFirstResponder() const { return firstResponder_; }
    // Editing begins (when the delegate allows it). Answers whether it did.
    bool becomeFirstResponder();
    bool resignFirstResponder();

    // The user types: the text becomes `text`, editing begins first when needed.
    void simulateTyping(const std::string& text);
    void simulateSearchButtonTap();
    void simulateCancelButtonTap();

    // Platform side: the search controller that owns the bar hears it before the delegate.
    void setOwnerListener(const std::shared_ptr<UISearchBarDelegate>& listener) { owner_ = listener; }

    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UISearchBar();

private:
    template <class Call>
    void tell(Call call);

    std::weak_ptr<UISearchBarDelegate> delegate_;
    std::weak_ptr<UISearchBarDelegate> owner_;
    std::shared_ptr<UISearchTextField> textField_;
    std::string prompt_;
    UISearchBarStyle style_ = UISearchBarStyle::Default;
    std::shared_ptr<UIColor> barTintColor_;
    bool showsCancelButton_ = false;
    std::string cancelButtonText_ = "Cancel";
    bool firstResponder_ = false;
};
