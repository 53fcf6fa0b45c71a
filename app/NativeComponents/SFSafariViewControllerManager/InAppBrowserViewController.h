#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIViewController.h"

class UIColor;

// What the browser entry shows: a page in a browser screen of its own above the app, with
// the tint its controls take.
class InAppBrowserViewController : public UIViewController {
public:
    static std::shared_ptr<InAppBrowserViewController> create(const NSURLPtr& url);

    const NSURLPtr& URL() const { return url_; }
    std::shared_ptr<UIColor> preferredControlTintColor() const { return controlTintColor_; }
    void setPreferredControlTintColor(std::shared_ptr<UIColor> color) {
        controlTintColor_ = std::move(color);
    }

protected:
    friend struct CreateAccess;
    InAppBrowserViewController() = default;

private:
    NSURLPtr url_;
    std::shared_ptr<UIColor> controlTintColor_;
};
