#include "app/CustomURLProtocol.h"
#include "app/RichNotificationsHandler/QuickActionRequest.h"
#include "platform/foundation/NSURLProtocol.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSURLSession.h"

namespace {

// The post carries the action's token and what the user typed: a redirect could send both
// to a host the allow-list never saw, so none is followed and the redirect is the answer.
class RefuseRedirects : public NSURLSessionDataDelegate {
public:
    void URLSessionTaskWillPerformHTTPRedirection(
        const std::shared_ptr<NSURLSession>&, const std::shared_ptr<NSURLSessionTask>&,
        const NSHTTPURLResponsePtr&, const NSURLRequest&,
        std::function<void(std::optional<NSURLRequest>)> completionHandler) override {
        completionHandler(std::nullopt);
    }
};

}  // namespace

QuickActionSender defaultQuickActionSender() {
    return [](const QuickActionRequest& request, std::function<void(long, NSErrorPtr)> completion) {
        auto url = NSURL::URLWithString(request.url);
        if (!url) {
            completion(0,
                       NSError::errorWithDomain(NSURLErrorDomain, -1000,
                                                {{NSLocalizedDescriptionKey, "Not a URL: " + request.url}}));
            return;
        }
        NSURLRequest urlRequest(url);
        urlRequest.setHTTPMethod(request.method);
        for (const auto& [field, value] : request.headers) urlRequest.setValue(value, field);
        urlRequest.setHTTPBody(NSData::dataWithString(request.body));
        // The app's interception still adds the maker's headers, and follows no redirect
        // for it either.
        NSURLProtocol::setProperty(true, CustomURLProtocol::kFollowsNoRedirectsProperty, urlRequest);
        // A session of the default configuration (the shared one's) whose delegate refuses
        // redirects; it ends with its one task.
        auto session = NSURLSession::sessionWithConfiguration(
            NSURLSessionConfiguration::defaultSessionConfiguration(), std::make_shared<RefuseRedirects>());
        auto task = session->dataTaskWithRequest(
            urlRequest, [completion = std::move(completion)](
                            std::optional<NSData>, NSHTTPURLResponsePtr response, NSErrorPtr error) {
                completion(response ? response->statusCode() : 0, error);
            });
        task->resume();
        session->finishTasksAndInvalidate();
    };
}
