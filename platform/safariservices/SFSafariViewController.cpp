#include "platform/safariservices/SFSafariViewController.h"

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSThread.h"

std::shared_ptr<SFSafariViewController> SFSafariViewController::create(NSURLPtr url) {
    return createShared<SFSafariViewController>(std::move(url));
}

void SFSafariViewController::userTapsDone() {
    NSAssertMainThread();
    if (!presentingViewController())
        return;
    // The system holds the browser until its delegate has heard of the end.
    dismissViewControllerAnimated(true, [controller = self<SFSafariViewController>()] {
        if (auto delegate = controller->delegate())
            delegate->safariViewControllerDidFinish(controller);
    });
}
