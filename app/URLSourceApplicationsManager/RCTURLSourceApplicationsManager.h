#pragma once

#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// Which app opened each URL, for the scripts ("URLSourceApplicationsManager"). The table
// lives for the process; the delegate writes it on the main thread and the scripts read
// it on the module's queue, so every access takes its lock. Keys are the URL texts
// trimmed of white space and line breaks.
class RCTURLSourceApplicationsManager : public RCTBridgeModule {
public:
    static void registerModule();

    // A source records it for the URL; an empty or missing one forgets the URL.
    static void registerUrlOpened(const std::string& url,
                                  const std::optional<std::string>& sourceApplication);
    // The launch options' URL (or the web-browsing activity's page) with their source.
    static void registerUrlOpened(const ScriptValue& launchOptions);
    static std::optional<std::string> sourceApplicationForURL(const std::string& url);

    void exportMethods(RCTMethodExporter& exporter) override;
    // Resolves the recorded source or null; never rejects.
    void getSourceApplicationForURL(std::string url, RCTPromiseResolveBlock resolve,
                                    RCTPromiseRejectBlock reject);
};
