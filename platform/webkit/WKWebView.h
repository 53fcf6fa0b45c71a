#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIView.h"

// A web view, headless: no page is loaded. It has what native code reaches into: its
// scroll view and, as that scroll view's last subview, the content view that takes the
// keyboard focus for the page's inputs (class name "UIWebBrowserView").
class WKWebView : public UIView {
public:
    static std::shared_ptr<WKWebView> create(CGRect frame = CGRectZero);

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    // The view that is first responder while a page input has the focus.
    std::shared_ptr<UIView> contentView() const { return contentView_; }

protected:
    friend struct CreateAccess;
    WKWebView() = default;

private:
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIView> contentView_;
};

// The content view of a web view: a responder like a text input.
class WKContentView : public UIView {
public:
    static std::shared_ptr<WKContentView> create();
    bool canBecomeFirstResponder() const override { return true; }

protected:
    friend struct CreateAccess;
    WKContentView() = default;
};
