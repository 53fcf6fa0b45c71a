#pragma once

#include <memory>

#include "platform/messageui/MFMessageComposeViewController.h"
#include "platform/runtime/RCTBridgeModule.h"

// Writing a text message in the system's sheet, for the scripts ("SendSMS"; main queue):
//   send({body, recipients}, callback)  callback(sent, cancelled, failed)
// The callback hears once, after the sheet has gone, or at once (false, false, true) when
// the device sends no text messages. A send while an earlier sheet is up closes that one
// and answers its callback as cancelled before the new sheet comes.
class SendSMS : public RCTBridgeModule, public MFMessageComposeViewControllerDelegate {
public:
    static constexpr const char* kName = "SendSMS";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void send(ScriptMap options, RCTResponseSenderBlock callback);

    void messageComposeViewControllerDidFinishWithResult(const MFMessageComposeViewControllerPtr& controller,
                                                         MessageComposeResult result) override;

private:
    void presentSheet(const ScriptValue& options, RCTResponseSenderBlock callback);

    // The sheet on screen and the callback waiting for it.
    std::weak_ptr<MFMessageComposeViewController> sheet_;
    RCTResponseSenderBlock callback_;
};
