/*
 * Remembers the options of the latest start under a mutex and derives from them, on each query,
 * whether the client counts as enabled; a registered reset returns it to the state before any
 * start.
 */
#include "platform/kits/CrashReportingSDK.h"

#include <mutex>
#include <regex>

#include "platform/foundation/PlatformStandIns.h"

namespace {

std::mutex crashReportingMutex;
std::optional<CrashReportingOptions>& crashReportingStartedWith() {
    static auto* options = new std::optional<CrashReportingOptions>();
    return *options;
}

const bool crashReportingResets = (PlatformStandIns::registerReset([] {
                                       std::lock_guard lock(crashReportingMutex);
                                       crashReportingStartedWith().reset();
                                   }),
                                   true);

}  // namespace

void CrashReportingSDK::startWithOptions(CrashReportingOptions options) {
    std::lock_guard lock(crashReportingMutex);
    // A later start replaces the earlier options whole, even with ones that leave the client
    // disabled.
    crashReportingStartedWith() = std::move(options);
}

bool CrashReportingSDK::isEnabled() {
    std::lock_guard lock(crashReportingMutex);
    const auto& options = crashReportingStartedWith();
    return options && options->dsn && isValidDSN(*options->dsn);
}

std::optional<CrashReportingOptions> CrashReportingSDK::options() {
    std::lock_guard lock(crashReportingMutex);
    return crashReportingStartedWith();
}

bool CrashReportingSDK::isValidDSN(const std::string& dsn) {
    // The pattern is compiled once, and regex_match needs the whole text to fit: a trailing slash
    // after the project number fails.
    static const std::regex form("https://[0-9a-f]{32}@[A-Za-z0-9.-]+(:[0-9]+)?/[0-9]+");
    return std::regex_match(dsn, form);
}
