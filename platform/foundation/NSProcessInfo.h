#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

// The running process as the phone describes it. Its arguments are the ones start-up
// code handed over (app/main.cpp passes its argv on), else the command line the system
// recorded for the process. Any thread.
class NSProcessInfo : public NSObject {
public:
    static std::shared_ptr<NSProcessInfo> processInfo();

    // The program, then its arguments.
    std::vector<std::string> arguments() const;

    // ---- Start-up side --------------------------------------------------------------
    void setArguments(std::vector<std::string> arguments);
    // Back to the command line the system recorded.
    void resetArguments();

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<std::string>> arguments_;
};
