/*
 * Hands out posting sheets for services that are both known and in a process-wide availability
 * set, and lets the caller fill a sheet until it is presented. One mutex guards the set, which the
 * registered reset empties. A finish takes the completion handler out of the sheet, starts the
 * dismissal and runs the handler once that completes.
 */
#include "platform/social/SLComposeViewController.h"

#include <mutex>

#include "platform/foundation/PlatformStandIns.h"

namespace {

std::mutex availableServicesMutex;
// Allocated once and never deleted, so the set outlives the destruction of other statics at exit.
// Callers hold availableServicesMutex while they use the reference.
std::set<std::string>& availableServices() {
    static auto* services = new std::set<std::string>();
    return *services;
}

const bool availableServicesReset = (PlatformStandIns::registerReset([] {
                                         std::lock_guard lock(availableServicesMutex);
                                         availableServices().clear();
                                     }),
                                     true);

bool isKnownServiceType(const std::string& serviceType) {
    return serviceType == SLServiceTypeFacebook || serviceType == SLServiceTypeTwitter;
}

}  // namespace

bool SLComposeViewController::isAvailableForServiceType(const std::string& serviceType) {
    std::lock_guard lock(availableServicesMutex);
    return availableServices().count(serviceType) > 0;
}

void SLComposeViewController::setAvailableServiceTypes(std::set<std::string> serviceTypes) {
    std::lock_guard lock(availableServicesMutex);
    availableServices() = std::move(serviceTypes);
}

std::shared_ptr<SLComposeViewController> SLComposeViewController::composeViewControllerForServiceType(
    const std::string& serviceType) {
    // isAvailableForServiceType takes the mutex itself, so it must not be held here: std::mutex is
    // not recursive.
    if (!isKnownServiceType(serviceType) || !isAvailableForServiceType(serviceType))
        return nullptr;
    auto sheet = createShared<SLComposeViewController>();
    sheet->serviceType_ = serviceType;
    return sheet;
}

bool SLComposeViewController::setInitialText(std::string text) {
    if (presentingViewController())
        return false;
    initialText_ = std::move(text);
    return true;
}

bool SLComposeViewController::addURL(const NSURLPtr& url) {
    if (!url || presentingViewController())
        return false;
    urls_.push_back(url);
    return true;
}

void SLComposeViewController::simulateUserFinish(SLComposeViewControllerResult result) {
    if (!presentingViewController())
        return;
    // Cleared before the dismissal, so a second finish cannot run the same handler again; keep
    // holds the sheet alive until the completion has run.
    auto handler = std::move(completionHandler_);
    completionHandler_ = nullptr;
    auto keep = self<SLComposeViewController>();
    dismissViewControllerAnimated(true, [keep, handler, result] {
        if (handler)
            handler(result);
    });
}
