#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXEventEmitter;

// Turns modal dismissals into the scripts' events, naming each modal by the component id
// of the root-most controller of its tree (a modal stack is named by the stack's id).
class CVXModalManagerEventHandler : public NSObject {
public:
    explicit CVXModalManagerEventHandler(std::shared_ptr<CVXEventEmitter> eventEmitter);

    // "CVX.ModalDismissed" with a count of 1.
    void dismissedModal(const UIViewControllerPtr& screen);
    // "CVX.ModalAttemptedToDismiss".
    void attemptedToDismissModal(const UIViewControllerPtr& screen);
    // One "CVX.ModalDismissed" for all the modals of the list, named by the last one and
    // counting them all; nothing for an empty list.
    void dismissedMultipleModals(const std::vector<UIViewControllerPtr>& modals);

private:
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
};
