#pragma once

#include <memory>

#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIViewController.h"

class UIColor;
class SFSafariViewController;

// Hears the in-app browser's end. Held weakly. Main thread.
class SFSafariViewControllerDelegate {
public:
    virtual ~SFSafariViewControllerDelegate() = default;
    // The user closed the browser; it is off screen when this is called.
    virtual void safariViewControllerDidFinish(const std::shared_ptr<SFSafariViewController>& controller) {}
};

// The in-app browser: a controller the app presents over its own to show a web page with
// the browser's own bar and controls. Headless, it shows nothing of the page; it keeps
// what the app asked of it, and the user's side (tapping Done) is played by tests through
// userTapsDone. Main thread.
class SFSafariViewController : public UIViewController {
public:
    static std::shared_ptr<SFSafariViewController> create(NSURLPtr url);

    const NSURLPtr& URL() const { return url_; }
    std::shared_ptr<SFSafariViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SFSafariViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }
    const std::shared_ptr<UIColor>& preferredBarTintColor() const { return preferredBarTintColor_; }
    void setPreferredBarTintColor(std::shared_ptr<UIColor> color) {
        preferredBarTintColor_ = std::move(color);
    }
    const std::shared_ptr<UIColor>& preferredControlTintColor() const { return preferredControlTintColor_; }
    void setPreferredControlTintColor(std::shared_ptr<UIColor> color) {
        preferredControlTintColor_ = std::move(color);
    }

    // The user's side: Done dismisses the browser (animated); once it is off screen the
    // delegate hears safariViewControllerDidFinish. Nothing happens while it is not presented.
    void userTapsDone();

protected:
    friend struct CreateAccess;
    explicit SFSafariViewController(NSURLPtr url) : url_(std::move(url)) {}

private:
    NSURLPtr url_;
    std::weak_ptr<SFSafariViewControllerDelegate> delegate_;
    std::shared_ptr<UIColor> preferredBarTintColor_;
    std::shared_ptr<UIColor> preferredControlTintColor_;
};

using SFSafariViewControllerPtr = std::shared_ptr<SFSafariViewController>;
