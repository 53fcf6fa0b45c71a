#include "platform/foundation/NSProcessInfo.h"

#include <cstdint>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSLog.h"

namespace {

// The kernel's record of the command line: every argument ends with a NUL, so an empty
// argument is an empty field rather than a missing one.
std::vector<std::string> recordedCommandLine() {
    constexpr const char* kCommandLine = "/proc/self/cmdline";
    std::vector<uint8_t> bytes;
    NSErrorPtr error;
    if (!fileio::readFile(kCommandLine, bytes, &error)) {
        NSLog("The process's command line cannot be read: %s", error->localizedDescription().c_str());
        return {};
    }
    std::vector<std::string> arguments;
    std::string current;
    for (uint8_t byte : bytes) {
        if (byte == 0) {
            arguments.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(byte));
        }
    }
    // A process may have rewritten its record without the final NUL.
    if (!current.empty())
        arguments.push_back(std::move(current));
    return arguments;
}

}  // namespace

std::shared_ptr<NSProcessInfo> NSProcessInfo::processInfo() {
    static auto* info = new std::shared_ptr<NSProcessInfo>(std::make_shared<NSProcessInfo>());
    return *info;
}

std::vector<std::string> NSProcessInfo::arguments() const {
    {
        std::lock_guard lock(mutex_);
        if (arguments_)
            return *arguments_;
    }
    // The record does not change while the process runs; reading it costs a file open,
    // which a locale look-up on every navigation command would pay.
    static const std::vector<std::string> recorded = recordedCommandLine();
    return recorded;
}

void NSProcessInfo::setArguments(std::vector<std::string> arguments) {
    std::lock_guard lock(mutex_);
    arguments_ = std::move(arguments);
}

void NSProcessInfo::resetArguments() {
    std::lock_guard lock(mutex_);
    arguments_.reset();
}
