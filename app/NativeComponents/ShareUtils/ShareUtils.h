#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// Posting to a social service through the system's compose sheet, for the scripts
// ("ShareUtils"; main queue). Targets are "facebook" and "twitter"; any other name rejects
// with code "1", "invalid target name" (domain "com.shareUtils"). A sheet settles its
// promise with the system's result as a number: 0 cancelled, 1 done.
//   queryShareTarget(target)                 whether the device can post to it
//   signInToTarget(target)                   an empty sheet
//   shareToTarget(target, {url, message})    a sheet holding the URL and the text
// When the device has no account for the service the system gives no sheet, and the call
// rejects with code "1", "target not available".
class ShareUtils : public RCTBridgeModule {
public:
    static constexpr const char* kName = "ShareUtils";
    static void registerModule();

    // The service type of a target name; none for an unknown name.
    static std::optional<std::string> serviceTypeForTarget(const std::string& target);

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void queryShareTarget(std::string target, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void signInToTarget(std::string target, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void shareToTarget(std::string target, ScriptMap options, RCTPromiseResolveBlock resolve,
                       RCTPromiseRejectBlock reject);

private:
    void presentComposer(const std::string& target, const ScriptValue& options, bool withContent,
                         const RCTPromiseResolveBlock& resolve, const RCTPromiseRejectBlock& reject);
};
