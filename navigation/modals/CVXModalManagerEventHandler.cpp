/*
 * Names a modal by climbing from the given screen to the root of its tree and reading the
 * component id there, then hands that id to the event emitter. Both kinds of dismissal pass a
 * missing id on, while an attempted dismissal without one stops here. Without an emitter nothing
 * is sent.
 */
#include "navigation/modals/CVXModalManagerEventHandler.h"

#include <optional>

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"

namespace {

// Controllers without layout info have no id: the emitter drops their events.
std::optional<std::string> modalComponentIdOf(const UIViewControllerPtr& screen) {
    // A null screen becomes a null root, which layoutInfo still receives.
    auto root = screen ? LayoutProtocol::topMostViewController(screen) : nullptr;
    auto info = LayoutProtocol::layoutInfo(root);
    return info ? std::optional(info->componentId) : std::nullopt;
}

}  // namespace

CVXModalManagerEventHandler::CVXModalManagerEventHandler(std::shared_ptr<CVXEventEmitter> eventEmitter)
    : eventEmitter_(std::move(eventEmitter)) {}

void CVXModalManagerEventHandler::dismissedModal(const UIViewControllerPtr& screen) {
    if (eventEmitter_)
        eventEmitter_->sendModalsDismissedEvent(modalComponentIdOf(screen), 1);
}

void CVXModalManagerEventHandler::attemptedToDismissModal(const UIViewControllerPtr& screen) {
    // The attempt event takes a plain id, so a missing one must be caught before the dereference.
    auto componentId = modalComponentIdOf(screen);
    if (eventEmitter_ && componentId)
        eventEmitter_->sendModalAttemptedToDismissEvent(*componentId);
}

void CVXModalManagerEventHandler::dismissedMultipleModals(const std::vector<UIViewControllerPtr>& modals) {
    if (modals.empty() || !eventEmitter_)
        return;
    // Three modals give one event with the count 3 and an id found through the third.
    auto last = LayoutProtocol::presentedComponentViewController(modals.back());
    eventEmitter_->sendModalsDismissedEvent(modalComponentIdOf(last), static_cast<long>(modals.size()));
}
