/*
 * Posts to a social service through the system's compose sheet. Target names are first turned into
 * service types, and an unknown name is rejected before the system is asked. Signing in and
 * sharing run through the same presentComposer and differ only in whether content is filled in.
 * The promise of a presented sheet is settled by its completion handler.
 */
#include "app/NativeComponents/ShareUtils/ShareUtils.h"

#include "app/NativeComponents/FailureReasonRejection.h"
#include "app/Utilities/Utilities.h"
#include "platform/foundation/NSLog.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/social/SLComposeViewController.h"

namespace {
// Domain of the errors in every rejection made here.
constexpr const char* kShareErrorDomain = "com.shareUtils";
}  // namespace

void ShareUtils::registerModule() {
    RCTRegisterModule<ShareUtils>(kName);
}

std::optional<std::string> ShareUtils::serviceTypeForTarget(const std::string& target) {
    // The match is exact, so "Facebook" is an unknown target.
    if (target == "facebook")
        return SLServiceTypeFacebook;
    if (target == "twitter")
        return SLServiceTypeTwitter;
    return std::nullopt;
}

void ShareUtils::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("queryShareTarget", &ShareUtils::queryShareTarget);
    exporter.method("signInToTarget", &ShareUtils::signInToTarget);
    exporter.method("shareToTarget", &ShareUtils::shareToTarget);
}

dispatch_queue_t ShareUtils::methodQueue() {
    return dispatch_get_main_queue();
}

void ShareUtils::queryShareTarget(std::string target, RCTPromiseResolveBlock resolve,
                                  RCTPromiseRejectBlock reject) {
    auto serviceType = serviceTypeForTarget(target);
    if (!serviceType)
        return rejectWithFailureReason(reject, kShareErrorDomain, "invalid target name");
    // An unavailable service resolves false; only an unknown name rejects.
    resolve(SLComposeViewController::isAvailableForServiceType(*serviceType));
}

void ShareUtils::signInToTarget(std::string target, RCTPromiseResolveBlock resolve,
                                RCTPromiseRejectBlock reject) {
    // The options are an empty object that is not read, since withContent is false.
    presentComposer(target, ScriptValue::object(), false, resolve, reject);
}

void ShareUtils::shareToTarget(std::string target, ScriptMap options, RCTPromiseResolveBlock resolve,
                               RCTPromiseRejectBlock reject) {
    presentComposer(target, options, true, resolve, reject);
}

void ShareUtils::presentComposer(const std::string& target, const ScriptValue& options, bool withContent,
                                 const RCTPromiseResolveBlock& resolve, const RCTPromiseRejectBlock& reject) {
    auto serviceType = serviceTypeForTarget(target);
    if (!serviceType)
        return rejectWithFailureReason(reject, kShareErrorDomain, "invalid target name");
    auto sheet = SLComposeViewController::composeViewControllerForServiceType(*serviceType);
    // The system gives no sheet when the service cannot be used, which is told apart from an
    // unknown name by the message.
    if (!sheet)
        return rejectWithFailureReason(reject, kShareErrorDomain, "target not available");
    if (withContent) {
        if (options.contains("url")) {
            // A value that does not convert to a URL is left out and the sheet still opens with
            // the rest.
            if (auto url = RCTConvert::NSURL(options["url"]))
                sheet->addURL(url);
        }
        if (options.contains("message") && !options["message"].is_null()) {
            if (auto message = RCTConvert::NSString(options["message"]))
                sheet->setInitialText(*message);
        }
    }
    // Set before the sheet is presented so that its result is not missed. Cancelling resolves too,
    // with 0, so the scripts must look at the number to tell it from a finished post, which gives
    // 1.
    sheet->setCompletionHandler([resolve](SLComposeViewControllerResult result) {
        NSLog("Sharing screen completed with result: %ld", static_cast<long>(result));
        resolve(static_cast<long>(result));
    });
    if (auto top = Utilities::topPresentedViewController())
        top->presentViewController(sheet, true);
}
