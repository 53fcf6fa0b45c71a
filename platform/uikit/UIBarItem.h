/*
 * Holds the state that bar items have in common and reports changes to the bar showing them.
 * Setters that affect the displayed item write the field first and then call itemDidChange(),
 * which runs the single stored handler.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIGeometry.h"

class UIImage;

// What bar button items and tab bar items share: title, image, tag, enabled state,
// title attributes per control state and accessibility.
class UIBarItem : public NSObject {
public:
    const std::string& title() const { return title_; }
    // Virtual, so a subclass can react to a new title; an override that skips this version must
    // store the title and notify itself.
    virtual void setTitle(const std::string& title) {
        title_ = title;
        itemDidChange();
    }
    std::shared_ptr<UIImage> image() const { return image_; }
    virtual void setImage(std::shared_ptr<UIImage> image) {
        image_ = std::move(image);
        itemDidChange();
    }
    std::shared_ptr<UIImage> landscapeImagePhone() const { return landscapeImagePhone_; }
    // Stored without a notification, as are the tag and the accessibility texts.
    void setLandscapeImagePhone(std::shared_ptr<UIImage> image) { landscapeImagePhone_ = std::move(image); }
    UIEdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(const UIEdgeInsets& insets) {
        imageInsets_ = insets;
        itemDidChange();
    }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) {
        enabled_ = enabled;
        itemDidChange();
    }

    // The attributes set for exactly that state (empty when none were set).
    NSStringAttributes titleTextAttributesForState(UIControlState state) const;
    void setTitleTextAttributes(const NSStringAttributes& attributes, UIControlState state);

    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(const std::string& label) { accessibilityLabel_ = label; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(const std::string& identifier) { accessibilityIdentifier_ = identifier; }

    // Platform side: the bar that shows the item refreshes when the item changes.
    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

protected:
    // Runs synchronously and even when the value set equals the old one. Without a handler, it
    // does nothing.
    void itemDidChange() {
        if (changeHandler_)
            changeHandler_();
    }

private:
    std::string title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> landscapeImagePhone_;
    UIEdgeInsets imageInsets_;
    long tag_ = 0;
    bool enabled_ = true;
    // Each state value has its own entry; there is no fallback from one state to another.
    std::map<UIControlState, NSStringAttributes> titleTextAttributes_;
    std::string accessibilityLabel_;
    std::string accessibilityIdentifier_;
    // Only one handler is kept: setting another replaces it, and an empty function turns
    // notification off.
    std::function<void()> changeHandler_;
};
