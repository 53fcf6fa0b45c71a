/*
 * Brings URLs to the scripts: the launch URL when they ask for it, and later ones as "url" events.
 * The static entry points find the modules through a process-wide list of weak pointers, which
 * initialize() joins and invalidate() leaves. One mutex guards that list and the app's replacement
 * for the initial-URL answer. Both are copied out under the lock and used after it is released.
 */
#include "platform/runtime/RCTLinkingManager.h"

#include <algorithm>
#include <mutex>

#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"

namespace {

std::mutex linkingMutex;
// Allocated once and never destroyed, so it stays usable while other statics are torn down at
// exit. Callers must hold linkingMutex.
RCTLinkingManager::InitialURLReplacement& initialURLReplacement() {
    static auto* replacement = new RCTLinkingManager::InitialURLReplacement();
    return *replacement;
}
// Weak entries keep the list from prolonging a module's life. Callers must hold linkingMutex here
// too.
std::vector<std::weak_ptr<RCTLinkingManager>>& liveLinkingManagers() {
    static auto* list = new std::vector<std::weak_ptr<RCTLinkingManager>>();
    return *list;
}

}  // namespace

void RCTLinkingManager::replaceGetInitialURL(InitialURLReplacement replacement) {
    std::lock_guard lock(linkingMutex);
    initialURLReplacement() = std::move(replacement);
}

bool RCTLinkingManager::applicationOpenURL(const std::string& url) {
    // Strong references keep the modules alive while events go out. Sending waits until the lock
    // is released, since linkingMutex is not recursive and initialize() and invalidate() take it
    // as well.
    std::vector<std::shared_ptr<RCTLinkingManager>> live;
    {
        std::lock_guard lock(linkingMutex);
        auto& list = liveLinkingManagers();
        std::erase_if(list, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : list) {
            if (auto module = weak.lock())
                live.push_back(std::move(module));
        }
    }
    bool handled = false;
    for (const auto& module : live) {
        auto instance = module->instance();
        // Modules without a valid instance or a listener are passed over and do not count as
        // handled. With two live modules and one listening, one event goes out and the answer is
        // true; with none listening it is false, and the URL is not kept here for later.
        if (!instance || !instance->isValid() || module->listenerCount() <= 0)
            continue;
        module->sendEventWithName("url", {{"url", url}});
        handled = true;
    }
    return handled;
}

bool RCTLinkingManager::continueUserActivity(const NSUserActivity& userActivity) {
    // The URL is tested before it is dereferenced. Even for a browsing activity, true means that a
    // listener was reached.
    if (userActivity.activityType != "NSUserActivityTypeBrowsingWeb" || !userActivity.webpageURL)
        return false;
    return applicationOpenURL(*userActivity.webpageURL);
}

void RCTLinkingManager::exportMethods(RCTMethodExporter& exporter) {
    RCTEventEmitter::exportMethods(exporter);
    exporter.method("getInitialURL", &RCTLinkingManager::getInitialURL);
}

dispatch_queue_t RCTLinkingManager::methodQueue() {
    return dispatch_get_main_queue();
}

void RCTLinkingManager::initialize() {
    std::lock_guard lock(linkingMutex);
    liveLinkingManagers().push_back(weakSelf<RCTLinkingManager>());
}

void RCTLinkingManager::invalidate() {
    std::lock_guard lock(linkingMutex);
    auto* self = this;
    // Weak pointers cannot be compared directly, so each is locked and matched by address; expired
    // entries are dropped along the way.
    std::erase_if(liveLinkingManagers(), [self](const auto& weak) {
        auto module = weak.lock();
        return !module || module.get() == self;
    });
}

void RCTLinkingManager::ownInitialURL(const RCTPromiseResolveBlock& resolve) {
    auto instance = this->instance();
    auto host = instance ? instance->host() : nullptr;
    // Stays null if the instance, the host or the option is missing or the option is not a string;
    // the promise then resolves with null instead of being rejected. It points into the host's
    // launch options, so it is used only while `host` is in scope.
    const ScriptValue* url = nullptr;
    if (host && host->launchOptions().is_object()) {
        auto found = host->launchOptions().find("UIApplicationLaunchOptionsURLKey");
        if (found != host->launchOptions().end() && found->is_string())
            url = &*found;
    }
    resolve(url ? *url : ScriptValue());
}

void RCTLinkingManager::getInitialURL(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    InitialURLReplacement replacement;
    {
        std::lock_guard lock(linkingMutex);
        replacement = initialURLReplacement();
    }
    std::weak_ptr<RCTLinkingManager> weak = weakSelf<RCTLinkingManager>();
    // Holds the module weakly, because a replacement may keep this operation and call it later;
    // once the module is gone it resolves with null.
    InitialURLOperation original = [weak](RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
        if (auto module = weak.lock())
            module->ownInitialURL(resolve);
        else
            resolve(ScriptValue());
    };
    if (replacement)
        replacement(original, std::move(resolve), std::move(reject));
    else
        original(std::move(resolve), std::move(reject));
}
