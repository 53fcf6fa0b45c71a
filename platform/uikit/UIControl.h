#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIView.h"

class UIAction;

using UIControlState = unsigned;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;
inline constexpr UIControlState UIControlStateFocused = 1 << 3;

using UIControlEvents = unsigned long;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventPrimaryActionTriggered = 1 << 13;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x00000FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0x000F0000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

// A view that turns touches into control events and sends them to its targets. Targets
// are blocks (or UIActions), each registered for a set of events.
class UIControl : public UIView {
public:
    static std::shared_ptr<UIControl> create(CGRect frame = CGRectZero);

    using Target = std::function<void(UIControl& sender)>;
    // Answers a token for removeTarget.
    size_t addTarget(Target target, UIControlEvents events);
    void addAction(const std::shared_ptr<UIAction>& action, UIControlEvents events);
    // Takes the events off the target (the target goes once it has none left).
    void removeTarget(size_t token, UIControlEvents events = UIControlEventAllEvents);
    void removeAction(const std::shared_ptr<UIAction>& action,
                      UIControlEvents events = UIControlEventAllEvents);
    void removeAllTargets() { targets_.clear(); }
    // The events that have at least one target.
    UIControlEvents allControlEvents() const;
    size_t numberOfTargets() const { return targets_.size(); }
    // Sends the events to their targets, in the order the targets were added.
    void sendActionsForControlEvents(UIControlEvents events);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isTracking() const { return tracking_; }
    UIControlState state() const;

    // A disabled control takes no touches: hit testing passes over it.
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override;

    void touchesBegan(const Touches& touches, const UIEventPtr& event) override;
    void touchesMoved(const Touches& touches, const UIEventPtr& event) override;
    void touchesEnded(const Touches& touches, const UIEventPtr& event) override;
    void touchesCancelled(const Touches& touches, const UIEventPtr& event) override;

protected:
    friend struct CreateAccess;
    UIControl() = default;
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    bool touchInside(const Touches& touches) const;

private:
    struct Registration {
        size_t token;
        Target target;
        std::shared_ptr<UIAction> action;
        UIControlEvents events;
    };
    std::vector<Registration> targets_;
    size_t nextToken_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool wasInside_ = false;
};

using UIControlPtr = std::shared_ptr<UIControl>;
