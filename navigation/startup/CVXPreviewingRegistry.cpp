/*
 * Keeps one process-wide list that pairs a source view with the screen that previews from it. Both
 * ends are weak, so a registration keeps neither alive, and registering, looking up and listing
 * each purge dead pairs first. There is no locking, so all calls must stay on one thread.
 */
#include "navigation/startup/CVXPreviewingRegistry.h"

#include <algorithm>

#include "navigation/screens/CVXComponentViewController.h"

namespace {

std::vector<CVXPreviewingRegistry::Registration>& table() {
    static std::vector<CVXPreviewingRegistry::Registration> registrations;
    return registrations;
}

void purge() {
    auto& list = table();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](auto& r) { return r.delegate.expired() || r.sourceView.expired(); }),
               list.end());
}

}  // namespace

void CVXPreviewingRegistry::registerForPreviewing(const std::shared_ptr<CVXComponentViewController>& delegate,
                                                  const std::shared_ptr<UIView>& sourceView,
                                                  std::optional<CGSize> preferredContentSize) {
    if (!delegate || !sourceView)
        return;
    purge();
    auto& list = table();
    // One registration per source view: the latest preview wins.
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.sourceView.lock() == sourceView; }),
        list.end());
    // Appended at the end, so a view that registers again moves behind the others and counts as
    // the newest.
    list.push_back({delegate, sourceView, preferredContentSize});
}

std::shared_ptr<CVXComponentViewController> CVXPreviewingRegistry::delegateForSourceView(
    const std::shared_ptr<UIView>& view) {
    // Purging first also settles a null view: a dead entry would lock to null and match it.
    purge();
    for (auto& r : table()) {
        if (r.sourceView.lock() == view)
            return r.delegate.lock();
    }
    return nullptr;
}

std::vector<CVXPreviewingRegistry::Registration> CVXPreviewingRegistry::registrations() {
    purge();
    return table();
}

void CVXPreviewingRegistry::reset() {
    table().clear();
}
