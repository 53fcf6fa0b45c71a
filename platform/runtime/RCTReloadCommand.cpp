/*
 * Keeps a process-wide list of weakly held listeners and tells those still alive about a reload.
 * Registering and collecting happen under one mutex, the calls themselves after it is released.
 */
#include "platform/runtime/RCTReloadCommand.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex reloadListenersMutex;
std::vector<std::weak_ptr<RCTReloadListener>>& reloadListeners() {
    // Allocated once and not freed, so the list remains usable while other static objects are
    // destroyed at exit.
    static auto* list = new std::vector<std::weak_ptr<RCTReloadListener>>();
    return *list;
}

}  // namespace

void RCTRegisterReloadCommandListener(const std::shared_ptr<RCTReloadListener>& listener) {
    if (!listener)
        return;
    std::lock_guard lock(reloadListenersMutex);
    auto& list = reloadListeners();
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    bool known =
        std::any_of(list.begin(), list.end(), [&](const auto& weak) { return weak.lock() == listener; });
    if (!known)
        list.push_back(listener);
}

void RCTTriggerReloadCommandListeners() {
    // These strong references keep the listeners alive until the loop below ends. One registered
    // during that loop waits for the next reload.
    std::vector<std::shared_ptr<RCTReloadListener>> live;
    {
        std::lock_guard lock(reloadListenersMutex);
        for (const auto& weak : reloadListeners()) {
            if (auto listener = weak.lock())
                live.push_back(std::move(listener));
        }
    }
    // Called outside the lock: a listener may register another.
    for (const auto& listener : live) listener->didReceiveReloadCommand();
}
