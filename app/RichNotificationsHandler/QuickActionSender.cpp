#include "app/RichNotificationsHandler/QuickActionRequest.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSURLSession.h"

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
        auto task = NSURLSession::sharedSession()->dataTaskWithRequest(
            urlRequest, [completion = std::move(completion)](
                            std::optional<NSData>, NSHTTPURLResponsePtr response, NSErrorPtr error) {
                completion(response ? response->statusCode() : 0, error);
            });
        task->resume();
    };
}
