#include "navigation/Utils/UIRefreshControl+CVXStable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace CVXStable {

namespace {

std::atomic<UIRefreshControl::SetHiddenImplementation> originalSetHidden{
    &UIRefreshControl::platformSetHidden};
std::atomic<UIRefreshControl::EndRefreshingImplementation> originalEndRefreshing{
    &UIRefreshControl::platformEndRefreshing};

// The ending-refresh flags. The platform class has no room for the engine's state, so the
// controls whose flag is YES sit in a side table keyed weakly (by the control's ownership,
// not its address): the table never keeps a control alive, and a dead control's entry can
// never be taken for a new control made at the same address. Absent means NO; entries of
// dead controls are dropped whenever a flag is set. Refresh controls live on the main
// thread, so the table needs no lock.
using ControlKey = std::weak_ptr<const NSObject>;
std::set<ControlKey, std::owner_less<ControlKey>>& endingControls() {
    static auto* controls = new std::set<ControlKey, std::owner_less<ControlKey>>();
    return *controls;
}

// A control made outside a shared pointer has no ownership to key by; it is never flagged.
bool hasOwner(const ControlKey& key) {
    return key.owner_before(ControlKey{}) || ControlKey{}.owner_before(key);
}

void dropDeadControls() {
    auto& controls = endingControls();
    for (auto it = controls.begin(); it != controls.end();) {
        if (it->expired())
            it = controls.erase(it);
        else
            ++it;
    }
}

void stableEndRefreshing(UIRefreshControl& control) {
    cvx_setIsEndingRefresh(control, true);
    // The flag goes back to NO even when the end of refreshing raises: a flag left at YES
    // would let anyone hide the control through every later refresh.
    struct Reset {
        UIRefreshControl& control;
        ~Reset() { cvx_setIsEndingRefresh(control, false); }
    } reset{control};
    cvx_endRefreshing(control);
}

void stableSetHidden(UIRefreshControl& control, bool hidden) {
    if (cvx_isEndingRefresh(control) || !control.isRefreshing())
        cvx_setHidden(control, hidden);
}

}  // namespace

bool cvx_isEndingRefresh(const UIRefreshControl& control) {
    const ControlKey key = control.weak_from_this();
    return hasOwner(key) && endingControls().count(key) != 0;
}

void cvx_setIsEndingRefresh(UIRefreshControl& control, bool ending) {
    const ControlKey key = control.weak_from_this();
    if (!hasOwner(key))
        return;
    dropDeadControls();
    if (ending)
        endingControls().insert(key);
    else
        endingControls().erase(key);
}

void cvx_endRefreshing(UIRefreshControl& control) {
    originalEndRefreshing.load(std::memory_order_acquire)(control);
}

void cvx_setHidden(UIRefreshControl& control, bool hidden) {
    originalSetHidden.load(std::memory_order_acquire)(control, hidden);
}

void cvx_installStableRefreshControl() {
    static std::once_flag once;
    std::call_once(once, [] {
        originalSetHidden.store(UIRefreshControl::exchangeSetHiddenImplementation(&stableSetHidden),
                                std::memory_order_release);
        originalEndRefreshing.store(
            UIRefreshControl::exchangeEndRefreshingImplementation(&stableEndRefreshing),
            std::memory_order_release);
    });
}

}  // namespace CVXStable
