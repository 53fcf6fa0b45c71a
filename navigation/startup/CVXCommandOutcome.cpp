/*
 * Settles a command's promise at most once: whichever of resolve, reject, a rejectionOf block or
 * the destructor comes first sets settled_, and those that follow return without calling anything.
 */
#include "navigation/startup/CVXCommandOutcome.h"

#include "navigation/core/CVXErrorHandler.h"

CVXCommandOutcome::CVXCommandOutcome(Completion completion, RCTPromiseRejectBlock rejection,
                                     CVXErrorCode droppedCode, std::string droppedReason)
    : completion_(std::move(completion)),
      rejection_(std::move(rejection)),
      droppedCode_(droppedCode),
      droppedReason_(std::move(droppedReason)) {}

CVXCommandOutcome::~CVXCommandOutcome() {
    reject(droppedCode_, droppedReason_);
}

void CVXCommandOutcome::resolve(const std::string& componentId) {
    if (settled_)
        return;
    // Set before the callback is called, so a callback that comes back into this object finds it
    // settled.
    settled_ = true;
    if (auto completion = std::move(completion_))
        completion(componentId);
}

void CVXCommandOutcome::reject(CVXErrorCode code, const std::string& message) {
    if (settled_)
        return;
    settled_ = true;
    auto rejection = std::move(rejection_);
    CVXErrorHandler::reject(rejection, code, message);
}

RCTPromiseRejectBlock CVXCommandOutcome::rejectionOf(const std::shared_ptr<CVXCommandOutcome>& outcome) {
    // The block holds the shared pointer, so the destructor's rejection cannot come while a copy
    // of the block is kept.
    return [outcome](const std::string& code, const std::string& message, const NSErrorPtr& error) {
        if (outcome->settled_)
            return;
        outcome->settled_ = true;
        if (auto rejection = std::move(outcome->rejection_))
            rejection(code, message, error);
    };
}
