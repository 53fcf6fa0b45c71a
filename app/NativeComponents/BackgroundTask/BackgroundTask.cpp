#include "app/NativeComponents/BackgroundTask/BackgroundTask.h"

#include <cmath>
#include <limits>
#include <memory>

#include "platform/foundation/NSError.h"
#include "platform/foundation/ScriptNumber.h"

namespace {
// The module declares no name of its own, so its error domain is the bare suffix.
const char* const kBackgroundTaskErrorDomain = "Domain";
}  // namespace

void BackgroundTask::registerModule() {
    RCTRegisterModule<BackgroundTask>(kName);
}

void BackgroundTask::endBackgroundTask(UIBackgroundTaskIdentifier identifier) {
    UIApplication::sharedApplication()->endBackgroundTask(identifier);
}

void BackgroundTask::reject(const RCTPromiseRejectBlock& reject, long code, const std::string& description) {
    auto error = NSError::errorWithDomain(kBackgroundTaskErrorDomain, code,
                                          {{NSLocalizedFailureReasonErrorKey, description}});
    reject(std::to_string(code), description, error);
}

void BackgroundTask::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("begin", &BackgroundTask::begin);
    exporter.method("end", &BackgroundTask::end);
}

void BackgroundTask::begin(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock rejectBlock) {
    // The expiration handler ends the task by the identifier the system is about to hand out.
    auto task = std::make_shared<UIBackgroundTaskIdentifier>(UIBackgroundTaskInvalid);
    *task = UIApplication::sharedApplication()->beginBackgroundTaskWithExpirationHandler(
        [task] { endBackgroundTask(*task); });
    if (*task == UIBackgroundTaskInvalid) {
        reject(rejectBlock, 1, kRefusedMessage);
        return;
    }
    resolve(*task);
}

void BackgroundTask::end(double identifier, RCTPromiseResolveBlock resolve,
                         RCTPromiseRejectBlock rejectBlock) {
    // Only a whole number the system could have handed out names a task.
    auto task = script::integerFromNumber<UIBackgroundTaskIdentifier>(identifier);
    if (task && static_cast<double>(*task) == identifier)
        endBackgroundTask(*task);
    resolve(nullptr);
}
