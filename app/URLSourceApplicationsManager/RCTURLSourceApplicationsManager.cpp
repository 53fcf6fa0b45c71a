/*
 * Remembers which application opened each URL and answers the scripts' questions about it. Native
 * code registers a URL with its source, directly or from the launch options, and the scripts ask
 * later through a promise. Both sides share one table for the whole process, guarded by a mutex,
 * and both trim the URL in the same way, so blanks around it don't prevent a match.
 */
#include "app/URLSourceApplicationsManager/RCTURLSourceApplicationsManager.h"

#include <map>
#include <mutex>

#include "platform/uikit/UIApplicationLaunchOptionsKeys.h"

namespace {

std::mutex urlSourcesMutex;
// Callers must hold urlSourcesMutex while they use the table. It is not destroyed at exit, so late
// calls still find it.
std::map<std::string, std::string>& urlSources() {
    static auto* table = new std::map<std::string, std::string>();
    return *table;
}

std::string trimmedURLKey(const std::string& url) {
    const char* blanks = " \t\n\r\v\f";
    size_t first = url.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    size_t last = url.find_last_not_of(blanks);
    // For " a b\n", first is 1 and last is 3, so three characters from index 1 give "a b"; blanks
    // inside stay.
    return url.substr(first, last - first + 1);
}

std::optional<std::string> textAt(const ScriptValue& map, const char* key) {
    if (!map.is_object())
        return std::nullopt;
    auto found = map.find(key);
    if (found == map.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

}  // namespace

void RCTURLSourceApplicationsManager::registerModule() {
    RCTRegisterModule<RCTURLSourceApplicationsManager>("RCTURLSourceApplicationsManager");
}

void RCTURLSourceApplicationsManager::registerUrlOpened(const std::string& url,
                                                        const std::optional<std::string>& sourceApplication) {
    auto key = trimmedURLKey(url);
    if (key.empty())
        return;
    // The latest opening decides: one without a source erases the older entry, so that a previous
    // application isn't reported for it.
    std::lock_guard lock(urlSourcesMutex);
    if (sourceApplication && !sourceApplication->empty())
        urlSources()[key] = *sourceApplication;
    else
        urlSources().erase(key);
}

void RCTURLSourceApplicationsManager::registerUrlOpened(const ScriptValue& launchOptions) {
    auto source = textAt(launchOptions, UIApplicationLaunchOptionsSourceApplicationKey);
    auto url = textAt(launchOptions, UIApplicationLaunchOptionsURLKey);
    // The user activity is consulted only when the options hold no URL text of their own.
    if (!url && launchOptions.is_object() &&
        launchOptions.contains(UIApplicationLaunchOptionsUserActivityDictionaryKey)) {
        const auto& activity = launchOptions[UIApplicationLaunchOptionsUserActivityDictionaryKey];
        // A missing or non-text type gives nullopt, which equals no string. So a match also proves
        // that the activity is an object, which the lookups after it need.
        if (textAt(activity, UIApplicationLaunchOptionsUserActivityTypeKey) ==
                std::string(NSUserActivityTypeBrowsingWeb) &&
            activity.contains(UIApplicationLaunchOptionsUserActivityKey))
            url = textAt(activity[UIApplicationLaunchOptionsUserActivityKey], "webpageURL");
    }
    // A launch without a URL leaves the table alone.
    if (url)
        registerUrlOpened(*url, source);
}

std::optional<std::string> RCTURLSourceApplicationsManager::sourceApplicationForURL(const std::string& url) {
    std::lock_guard lock(urlSourcesMutex);
    auto found = urlSources().find(trimmedURLKey(url));
    if (found == urlSources().end())
        return std::nullopt;
    // The text is copied while the lock is still held, so a later change to the table can't affect
    // the answer.
    return found->second;
}

void RCTURLSourceApplicationsManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("getSourceApplicationForURL",
                    &RCTURLSourceApplicationsManager::getSourceApplicationForURL);
}

void RCTURLSourceApplicationsManager::getSourceApplicationForURL(std::string url,
                                                                 RCTPromiseResolveBlock resolve,
                                                                 RCTPromiseRejectBlock reject) {
    auto source = sourceApplicationForURL(url);
    // An unknown URL is an ordinary answer: the promise resolves with an empty value and is not
    // rejected.
    resolve(source ? ScriptValue(*source) : ScriptValue());
}
