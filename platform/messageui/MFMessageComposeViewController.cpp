/*
 * Simulates the message sheet: an atomic flag, put back to true by the registered reset, answers
 * whether texts can be sent, and finishing the sheet reports the chosen result to its delegate.
 */
#include "platform/messageui/MFMessageComposeViewController.h"

#include <atomic>

#include "platform/foundation/PlatformStandIns.h"

namespace {
std::atomic<bool> deviceSendsText{true};
const bool deviceSendsTextResets = (PlatformStandIns::registerReset([] { deviceSendsText = true; }), true);
}  // namespace

std::shared_ptr<MFMessageComposeViewController> MFMessageComposeViewController::create() {
    return createShared<MFMessageComposeViewController>();
}

bool MFMessageComposeViewController::canSendText() {
    return deviceSendsText.load();
}

void MFMessageComposeViewController::setCanSendText(bool canSend) {
    deviceSendsText = canSend;
}

void MFMessageComposeViewController::simulateUserFinish(MessageComposeResult result) {
    if (!presentingViewController())
        return;
    // The weak delegate is locked into a shared_ptr, which keeps it alive through the call; if it
    // is gone, the result is dropped.
    if (auto delegate = messageComposeDelegate())
        delegate->messageComposeViewControllerDidFinishWithResult(self<MFMessageComposeViewController>(),
                                                                  result);
}
