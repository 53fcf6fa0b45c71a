#pragma once

#include <functional>
#include <memory>
#include <string>

#include "navigation/core/CVXErrorHandler.h"
#include "platform/runtime/RCTBridgeModule.h"

// The promise of a command that waits for the user, such as a preview push that waits for
// its commit. It settles once; dropped unsettled (its last holder went away, as when the
// previewing screen is released or previews something else), it rejects with the reason it
// was given, so that no promise waits for a commit that can no longer come. Main thread.
class CVXCommandOutcome {
public:
    using Completion = std::function<void(const std::string& componentId)>;

    CVXCommandOutcome(Completion completion, RCTPromiseRejectBlock rejection, CVXErrorCode droppedCode,
                      std::string droppedReason);
    ~CVXCommandOutcome();
    CVXCommandOutcome(const CVXCommandOutcome&) = delete;
    CVXCommandOutcome& operator=(const CVXCommandOutcome&) = delete;

    bool settled() const { return settled_; }
    // Each does nothing once the outcome has settled.
    void resolve(const std::string& componentId);
    void reject(CVXErrorCode code, const std::string& message);
    // A rejection for the steps of a command that reject by themselves: it settles the
    // outcome (and holds it while it is kept).
    static RCTPromiseRejectBlock rejectionOf(const std::shared_ptr<CVXCommandOutcome>& outcome);

private:
    Completion completion_;
    RCTPromiseRejectBlock rejection_;
    CVXErrorCode droppedCode_;
    std::string droppedReason_;
    bool settled_ = false;
};
