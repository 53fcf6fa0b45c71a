#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NSUserActivity.h"
#include "platform/runtime/RCTEventEmitter.h"

// The scripts' linking module ("LinkingManager"): the URL the app was launched with and
// the "url" event for URLs opened while it runs. Main queue.
class RCTLinkingManager : public RCTEventEmitter {
public:
    static constexpr const char* kName = "LinkingManager";

    // The module's own initial-URL answer, and what an app may put in its place: the
    // replacement gets the module's own operation to fall back on.
    using InitialURLOperation =
        std::function<void(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject)>;
    using InitialURLReplacement = std::function<void(
        const InitialURLOperation& original, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject)>;
    // Empty restores the module's own operation. Any thread.
    static void replaceGetInitialURL(InitialURLReplacement replacement);

    // A URL opened the app: each linking module whose scripts listen sends it as "url".
    // YES when one did. Any thread.
    static bool applicationOpenURL(const std::string& url);
    // An activity to continue: a web page opened as a universal link reaches the scripts
    // as its URL, as an opened URL does; other activities are not the module's. Any thread.
    static bool continueUserActivity(const NSUserActivity& userActivity);

    std::vector<std::string> supportedEvents() override { return {"url"}; }
    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;
    void initialize() override;
    void invalidate() override;

    // The launch options' URL ("UIApplicationLaunchOptionsURLKey") of the host, or null.
    void getInitialURL(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

private:
    void ownInitialURL(const RCTPromiseResolveBlock& resolve);
};
