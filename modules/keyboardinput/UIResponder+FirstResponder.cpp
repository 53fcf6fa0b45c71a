/*
 * Looks up the first responder through a shared weak slot: the slot is cleared, an action is sent
 * without a target, and its receiver fills the slot, which stays empty if nobody answers.
 */
#include "modules/keyboardinput/UIResponder+FirstResponder.h"

#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIView.h"

namespace {
std::weak_ptr<UIView>& currentFirstResponderSlot() {
    static std::weak_ptr<UIView> slot;
    return slot;
}
}  // namespace

std::shared_ptr<UIView> currentFirstResponder() {
    currentFirstResponderSlot().reset();
    UIApplication::sharedApplication()->sendAction(findFirstResponder, nullptr);
    return currentFirstResponderSlot().lock();
}

void findFirstResponder(const std::shared_ptr<UIView>& receiver) {
    currentFirstResponderSlot() = receiver;
}
