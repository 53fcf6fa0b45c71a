/*
 * Loads the kit's options from a property list and keeps one process-wide default set of them.
 * configureWithOptions checks the options and stores the shared pointer, and defaultAppOptions
 * hands the same object out again. The stored pointer is touched only under analyticsMutex, and a
 * registered reset clears it so that the app can be configured anew.
 */
#include "platform/kits/AnalyticsApp.h"

#include <mutex>

#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/PlatformStandIns.h"

namespace {

constexpr const char* kAnalyticsErrorDomain = "AnalyticsAppErrorDomain";

std::mutex analyticsMutex;
// Callers hold analyticsMutex. The pointer is allocated on first use and never deleted, so it
// stays usable during static initialization and exit.
std::shared_ptr<AnalyticsOptions>& analyticsDefaultOptions() {
    static auto* options = new std::shared_ptr<AnalyticsOptions>();
    return *options;
}

// The comma expression exists to run the registration during static initialization; the bool
// itself carries nothing.
const bool analyticsResets = (PlatformStandIns::registerReset([] {
                                  std::lock_guard lock(analyticsMutex);
                                  analyticsDefaultOptions().reset();
                              }),
                              true);

// Returns false so that a caller can fill the error and refuse in one statement; error may be
// null.
bool refuseAnalyticsConfiguration(NSErrorPtr* error, long code, const std::string& reason) {
    if (error)
        *error = NSError::errorWithDomain(kAnalyticsErrorDomain, code, {{"NSLocalizedDescription", reason}});
    return false;
}

}  // namespace

std::shared_ptr<AnalyticsOptions> AnalyticsOptions::initWithContentsOfFile(const std::string& path) {
    auto plist = NSPropertyListSerialization::propertyListWithContentsOfFile(path);
    if (!plist || !plist->dictionary())
        return nullptr;
    return std::make_shared<AnalyticsOptions>(*plist->dictionary());
}

std::optional<std::string> AnalyticsOptions::text(const std::string& key) const {
    auto found = values_.find(key);
    // A missing key, a value that is not text and an empty text all count as absent.
    if (found == values_.end() || !found->second.string() || found->second.string()->empty())
        return std::nullopt;
    return *found->second.string();
}

bool AnalyticsApp::configureWithOptions(const std::shared_ptr<AnalyticsOptions>& options, NSErrorPtr* error) {
    if (!options || !options->APIKey() || !options->appID())
        return refuseAnalyticsConfiguration(error, 1, "The options name no API key or app id");
    // One lock spans the check and the assignment, so of two racing calls only one succeeds.
    std::lock_guard lock(analyticsMutex);
    if (analyticsDefaultOptions())
        return refuseAnalyticsConfiguration(error, 2, "The default app is configured already");
    analyticsDefaultOptions() = options;
    return true;
}

std::shared_ptr<AnalyticsOptions> AnalyticsApp::defaultAppOptions() {
    std::lock_guard lock(analyticsMutex);
    return analyticsDefaultOptions();
}
