#include "app/RichNotificationsHandler/QuickActionRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSData+NSURLLoading.h"

QuickActionSender defaultQuickActionSender() {
    return [](const QuickActionRequest& request, std::function<void(long, NSErrorPtr)> completion) {
        // The loader blocks: the post waits on a global queue, not on the caller's.
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT),
                       [request, completion = std::move(completion)] {
                           auto response = NSURLLoading::sendRequest(
                               {request.method, request.url, request.headers, request.body});
                           completion(response.statusCode, response.error);
                       });
    };
}
