#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/RCTEventEmitter.h"

// The script-facing event module of the navigation library, known to the scripts as
// "CVXTurboEventEmitter". It holds back "CVX.AppLaunched" until a script listens for it:
// the launch event raised before the first listener (however often) reaches the scripts
// once, when that listener arrives; after that it goes out at once.
class CVXTurboEventEmitter : public RCTEventEmitter {
public:
    static constexpr const char* kName = "CVXTurboEventEmitter";

    std::vector<std::string> supportedEvents() override;
    void send(const std::string& eventName, const ScriptValue& body);
    void addListener(const std::string& eventName) override;

    long long appLaunchedListenerCount() const;
    bool appLaunchedEventDeferred() const;

private:
    // Sends come from the main thread, listeners from the module's queue.
    mutable std::mutex mutex_;
    long long appLaunchedListenerCount_ = 0;
    bool appLaunchedEventDeferred_ = false;
};
