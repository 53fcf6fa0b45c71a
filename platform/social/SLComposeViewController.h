#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIViewController.h"

inline constexpr const char* SLServiceTypeFacebook = "com.apple.social.facebook";
inline constexpr const char* SLServiceTypeTwitter = "com.apple.social.twitter";

enum class SLComposeViewControllerResult : long { Cancelled = 0, Done = 1 };

// The system's sheet for posting to a social service. A service is available when the
// device has an account for it (the system's side: setAvailableServiceTypes; none by
// default). The user finishes the sheet (simulateUserFinish): it dismisses itself, animated,
// and then its completion handler hears the result.
class SLComposeViewController : public UIViewController {
public:
    static bool isAvailableForServiceType(const std::string& serviceType);
    // A sheet for one of the service types above while it is available; nil otherwise.
    static std::shared_ptr<SLComposeViewController> composeViewControllerForServiceType(
        const std::string& serviceType);
    // The system's side: the services the device has accounts for.
    static void setAvailableServiceTypes(std::set<std::string> serviceTypes);

    const std::string& serviceType() const { return serviceType_; }
    const std::string& initialText() const { return initialText_; }
    // NO once the sheet is on screen: what it shows is fixed then.
    bool setInitialText(std::string text);
    bool addURL(const NSURLPtr& url);
    const std::vector<NSURLPtr>& urls() const { return urls_; }

    using CompletionHandler = std::function<void(SLComposeViewControllerResult result)>;
    void setCompletionHandler(CompletionHandler handler) { completionHandler_ = std::move(handler); }

    // The user posts (Done) or cancels. Nothing happens unless the sheet is presented.
    void simulateUserFinish(SLComposeViewControllerResult result);

protected:
    friend struct CreateAccess;
    SLComposeViewController() = default;

private:
    std::string serviceType_;
    std::string initialText_;
    std::vector<NSURLPtr> urls_;
    CompletionHandler completionHandler_;
};

using SLComposeViewControllerPtr = std::shared_ptr<SLComposeViewController>;
