/*
 * Runs one message sheet at a time and reports its end to the callback that asked for it. send
 * first settles any earlier request, then presentSheet fills and shows a new sheet, and the
 * delegate method closes it and answers. The sheet and callback members belong together: they are
 * set together and emptied together.
 */
#include "app/NativeComponents/SendSMS/SendSMS.h"

#include "app/Utilities/Utilities.h"

namespace {

// Exactly one of the three is true in each answer; the order is what the scripts' callback
// receives.
ScriptValue smsOutcome(bool sent, bool cancelled, bool failed) {
    return ScriptValue::array({sent, cancelled, failed});
}

}  // namespace

void SendSMS::registerModule() {
    RCTRegisterModule<SendSMS>(kName);
}

void SendSMS::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("send", &SendSMS::send);
}

dispatch_queue_t SendSMS::methodQueue() {
    return dispatch_get_main_queue();
}

void SendSMS::send(ScriptMap options, RCTResponseSenderBlock callback) {
    // Both members are emptied before the earlier callback is called, so it cannot be answered a
    // second time.
    auto earlierSheet = std::exchange(sheet_, {}).lock();
    auto earlierCallback = std::exchange(callback_, nullptr);
    // A callback left waiting would never hear: the earlier sheet ends as cancelled.
    if (earlierCallback)
        earlierCallback(smsOutcome(false, true, false));
    // A sheet still on screen has to leave first, so the new one is presented from the dismissal's
    // completion; the weak pointer lets the module go away meanwhile.
    if (earlierSheet && earlierSheet->presentingViewController()) {
        std::weak_ptr<SendSMS> weak = self<SendSMS>();
        earlierSheet->dismissViewControllerAnimated(true, [weak, options, callback] {
            if (auto self = weak.lock())
                self->presentSheet(options, callback);
        });
        return;
    }
    presentSheet(options, std::move(callback));
}

void SendSMS::presentSheet(const ScriptValue& options, RCTResponseSenderBlock callback) {
    if (!MFMessageComposeViewController::canSendText()) {
        callback(smsOutcome(false, false, true));
        return;
    }
    auto sheet = MFMessageComposeViewController::create();
    if (options.contains("body") && options["body"].is_string())
        sheet->setBody(options["body"].get<std::string>());
    if (options.contains("recipients") && options["recipients"].is_array()) {
        std::vector<std::string> recipients;
        for (const auto& recipient : options["recipients"]) {
            // Entries that are not text are skipped, not refused: ["a", 7, "b"] yields "a" and
            // "b".
            if (recipient.is_string())
                recipients.push_back(recipient.get<std::string>());
        }
        sheet->setRecipients(std::move(recipients));
    }
    sheet->setMessageComposeDelegate(self<SendSMS>());
    sheet_ = sheet;
    callback_ = std::move(callback);
    if (auto top = Utilities::topPresentedViewController())
        top->presentViewController(sheet, true);
}

void SendSMS::messageComposeViewControllerDidFinishWithResult(
    const MFMessageComposeViewControllerPtr& controller, MessageComposeResult result) {
    RCTResponseSenderBlock callback;
    // A replaced sheet that still reports its result does not match, so it is dismissed without
    // touching the newer sheet's callback.
    if (sheet_.lock() == controller) {
        sheet_.reset();
        callback = std::exchange(callback_, nullptr);
    }
    auto value = static_cast<long>(result);
    controller->dismissViewControllerAnimated(true, [callback, value] {
        // Result 0 answers as cancelled, 1 as sent, and anything above, such as 2, as failed.
        if (callback)
            callback(smsOutcome(value == 1, value == 0, value > 1));
    });
}
