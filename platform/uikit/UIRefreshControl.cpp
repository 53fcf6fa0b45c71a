/*
 * Routes hiding and end-of-refreshing through two process-wide function pointers that start at the
 * platform behaviours. A swap installs the new pointer and hands back the old one in a single
 * atomic step, so a replacement can chain to what it displaced. Null is refused, which is why the
 * calls go through without a check.
 */
#include "platform/uikit/UIRefreshControl.h"

#include <atomic>

namespace {

// Constant-initialised, so a replacement installed by a static initialiser elsewhere finds
// the table ready.
std::atomic<UIRefreshControl::SetHiddenImplementation> setHiddenImplementation{
    &UIRefreshControl::platformSetHidden};
std::atomic<UIRefreshControl::EndRefreshingImplementation> endRefreshingImplementation{
    &UIRefreshControl::platformEndRefreshing};

}  // namespace

std::shared_ptr<UIRefreshControl> UIRefreshControl::create() {
    return createShared<UIRefreshControl>();
}

void UIRefreshControl::beginRefreshing() {
    if (refreshing_)
        return;
    setHidden(false);
    refreshing_ = true;
}

void UIRefreshControl::endRefreshing() {
    endRefreshingImplementation.load(std::memory_order_acquire)(*this);
}

void UIRefreshControl::setHidden(bool hidden) {
    setHiddenImplementation.load(std::memory_order_acquire)(*this, hidden);
}

UIRefreshControl::SetHiddenImplementation UIRefreshControl::exchangeSetHiddenImplementation(
    SetHiddenImplementation replacement) {
    if (!replacement)
        return nullptr;
    return setHiddenImplementation.exchange(replacement, std::memory_order_acq_rel);
}

UIRefreshControl::EndRefreshingImplementation UIRefreshControl::exchangeEndRefreshingImplementation(
    EndRefreshingImplementation replacement) {
    if (!replacement)
        return nullptr;
    return endRefreshingImplementation.exchange(replacement, std::memory_order_acq_rel);
}

void UIRefreshControl::platformSetHidden(UIRefreshControl& control, bool hidden) {
    // The qualified call skips virtual dispatch. A plain control.setHidden would come back through
    // the installed pointer and recurse without end.
    control.UIView::setHidden(hidden);
}

void UIRefreshControl::platformEndRefreshing(UIRefreshControl& control) {
    if (!control.refreshing_)
        return;
    // Goes through the replaceable setHidden, so a replacement sees hidden == true while
    // isRefreshing() still answers true.
    control.setHidden(true);
    control.refreshing_ = false;
}
