// UIView: first responder, input views, and observation of the geometry.

#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIInputView.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UIView.h"

// The observer pointer serves only as an identity for removal. Registering it twice makes both
// blocks run, and one removeGeometryObserver call drops both.
void UIView::addGeometryObserver(const void* observer, GeometryObserver block) {
    geometryObservers_.push_back({observer, std::move(block)});
}

void UIView::removeGeometryObserver(const void* observer) {
    std::erase_if(geometryObservers_,
                  [&](const GeometryObservation& observation) { return observation.observer == observer; });
}

// Compares the present geometry with the values the caller took before the change. A pure move
// reports "frame" and "center" but not "bounds"; frameSet reports "frame" even when the value
// stayed the same.
void UIView::notifyGeometryObservers(CGRect oldFrame, CGRect oldBounds, CGPoint oldCenter, bool frameSet) {
    if (geometryObservers_.empty())
        return;
    // The keys are settled before the first block runs, so an observer that changes the geometry
    // does not alter this round.
    std::vector<std::string> keys;
    if (frameSet || frame() != oldFrame)
        keys.emplace_back("frame");
    if (center() != oldCenter)
        keys.emplace_back("center");
    if (bounds() != oldBounds)
        keys.emplace_back("bounds");
    auto keepAlive = self<UIView>();
    for (const auto& key : keys) {
        // An observer may stop observing (or start) while it is told.
        auto observers = geometryObservers_;
        // The list is copied afresh for each key: an observer removed during "frame" may still be
        // called for that key, but not for "center".
        for (const auto& observation : observers) observation.block(key);
    }
}

// A null object removes the entry instead of storing an empty one.
void UIView::setAssociatedObject(const void* key, std::shared_ptr<void> object) {
    NSAssertMainThread();
    if (object)
        associatedObjects_[key] = std::move(object);
    else
        associatedObjects_.erase(key);
}

std::shared_ptr<void> UIView::associatedObject(const void* key) const {
    auto found = associatedObjects_.find(key);
    return found == associatedObjects_.end() ? nullptr : found->second;
}

// Here the caller names the key, so nothing is compared and the observers are told in each case.
void UIView::notifyGeometryObserversOfKey(const std::string& keyPath) {
    if (geometryObservers_.empty())
        return;
    auto keepAlive = self<UIView>();
    auto observers = geometryObservers_;
    for (const auto& observation : observers) observation.block(keyPath);
}

bool UIView::isFirstResponder() const {
    return UIKeyboardSystem::shared().firstResponder().get() == this;
}

// Succeeds at once when the view already holds the focus; otherwise the view must be willing and
// in a window.
bool UIView::becomeFirstResponder() {
    NSAssertMainThread();
    auto& keyboard = UIKeyboardSystem::shared();
    auto current = keyboard.firstResponder();
    if (current.get() == this)
        return true;
    if (!canBecomeFirstResponder() || !window())
        return false;
    if (current) {
        // The flag is up only while the old responder resigns, which lets the keyboard system tell
        // a handover from a plain resign. A refusal ends the attempt before this view is
        // registered.
        keyboard.setHandingOver(true);
        bool resigned = current->resignFirstResponder();
        keyboard.setHandingOver(false);
        if (!resigned)
            return false;
    }
    keyboard.responderDidBecomeFirst(self<UIView>());
    return true;
}

bool UIView::resignFirstResponder() {
    NSAssertMainThread();
    if (isFirstResponder())
        UIKeyboardSystem::shared().responderDidResign(self<UIView>());
    return true;
}

// True when the focus lies outside this view's tree, as there is nothing to end. The resign call
// stands before force in the expression, so it runs whatever force says.
bool UIView::endEditing(bool force) {
    auto responder = UIKeyboardSystem::shared().firstResponder();
    if (!responder || !responder->isDescendantOfView(self<UIView>()))
        return true;
    return responder->resignFirstResponder() || force;
}

std::shared_ptr<UIView> UIView::inputAccessoryView() const {
    return inputAccessoryHook_ ? inputAccessoryHook_() : nullptr;
}

void UIView::reloadInputViews() {
    if (isFirstResponder())
        UIKeyboardSystem::shared().reloadInputViews(self<UIView>());
}
