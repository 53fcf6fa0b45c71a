/*
 * Declares the appearance objects that describe navigation bars, tab bars and their buttons and
 * items. A bar appearance holds the background and shadow, its subclasses add item appearances,
 * and each item appearance holds one state object per control state. Getters return the live
 * objects, so a caller customises a state by fetching it and calling its setters. Nothing here
 * notifies a bar of such edits. Calling copy() separates two appearances, and it goes through the
 * virtual makeCopy(), so a copy made through a base pointer keeps its full class.
 */
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/UIGeometry.h"

// Forward declarations are enough, since the shared pointers here are only stored and passed on.
// Code that uses a colour, image or effect includes its header itself.
class UIColor;
class UIImage;
class UIVisualEffect;

// How a bar appearance fills its background; the configure methods set it.
enum class UIBarBackgroundConfiguration { Default, Opaque, Transparent };

// The look of a bar: background (effect, colour, image) and the shadow line under it.
// Appearances are values held by reference: copy() answers an independent copy, as
// deep as the item appearances it contains.
class UIBarAppearance : public NSObject {
public:
    // Starts out in the state configureWithDefaultBackground() leaves, so the effect and shadow
    // colour are already set.
    UIBarAppearance();

    // Translucent: the system blur and the default shadow colour.
    void configureWithDefaultBackground();
    // Opaque: the system background colour, no blur, the default shadow colour.
    void configureWithOpaqueBackground();
    // Transparent: no background, no blur, no shadow.
    void configureWithTransparentBackground();
    // Tells which configure method ran last, not what the fields hold now. After
    // configureWithTransparentBackground() and setBackgroundColor(), it still answers Transparent.
    UIBarBackgroundConfiguration backgroundConfiguration() const { return configuration_; }

    // Null means no effect, as after the opaque and transparent configurations. The same holds for
    // the colours and images below.
    std::shared_ptr<UIVisualEffect> backgroundEffect() const { return backgroundEffect_; }
    void setBackgroundEffect(std::shared_ptr<UIVisualEffect> effect) {
        backgroundEffect_ = std::move(effect);
    }
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::shared_ptr<UIColor> color) { backgroundColor_ = std::move(color); }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
    std::shared_ptr<UIColor> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::shared_ptr<UIColor> color) { shadowColor_ = std::move(color); }
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }

    // A copy of the same class as the receiver.
    std::shared_ptr<UIBarAppearance> copy() const { return makeCopy(); }

    // The hairline colour of an unconfigured appearance.
    static std::shared_ptr<UIColor> defaultShadowColor();

protected:
    // Builds the object that copy() returns. A subclass has to override it and create its own
    // type; otherwise its extra fields are lost and a static cast to the subclass in its copy()
    // would be invalid.
    virtual std::shared_ptr<UIBarAppearance> makeCopy() const;
    // Overwrites only the base fields of an already constructed object. Overrides of makeCopy()
    // call it because those fields are private to this class.
    void copyBarPartsTo(UIBarAppearance& other) const;

private:
    UIBarBackgroundConfiguration configuration_ = UIBarBackgroundConfiguration::Default;
    std::shared_ptr<UIVisualEffect> backgroundEffect_;
    std::shared_ptr<UIColor> backgroundColor_;
    // Cleared by all three configurations, like the shadow image; only a setter or a copy puts an
    // image here.
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIColor> shadowColor_;
    std::shared_ptr<UIImage> shadowImage_;
};

// The title attributes of bar buttons in one control state.
class UIBarButtonItemStateAppearance : public NSObject {
public:
    // The reference points into this object: it is valid only while the object lives, and it shows
    // new contents after the next set.
    const NSStringAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(NSStringAttributes attributes) {
        titleTextAttributes_ = std::move(attributes);
    }
    UIOffset titlePositionAdjustment() const { return titlePositionAdjustment_; }
    void setTitlePositionAdjustment(UIOffset offset) { titlePositionAdjustment_ = offset; }

    // Independent of the receiver: replacing the attributes or the offset on one leaves the other
    // unchanged.
    std::shared_ptr<UIBarButtonItemStateAppearance> copy() const;

private:
    NSStringAttributes titleTextAttributes_;
    UIOffset titlePositionAdjustment_;
};

// The values equal those of UIKit's own enum, so existing numbers should not be shifted when a
// case is added.
enum class UIBarButtonItemStyle : int { Plain = 0, Bordered = 1, Done = 2 };

// The look of one kind of bar button (plain, done, back) in its four states.
class UIBarButtonItemAppearance : public NSObject {
public:
    explicit UIBarButtonItemAppearance(UIBarButtonItemStyle style = UIBarButtonItemStyle::Plain);

    // Returns the live state object even though the method is const, so
    // normal()->setTitleTextAttributes(...) changes this appearance. The states have no setters of
    // their own; they are edited in place.
    std::shared_ptr<UIBarButtonItemStateAppearance> normal() const { return normal_; }
    std::shared_ptr<UIBarButtonItemStateAppearance> highlighted() const { return highlighted_; }
    std::shared_ptr<UIBarButtonItemStateAppearance> disabled() const { return disabled_; }
    std::shared_ptr<UIBarButtonItemStateAppearance> focused() const { return focused_; }
    UIBarButtonItemStyle style() const { return style_; }

    // Copies the style and all four states, so no state object is shared with the receiver.
    std::shared_ptr<UIBarButtonItemAppearance> copy() const;

private:
    // Fixed at construction; there is no setter, and copy() passes it on to the new object's
    // constructor.
    UIBarButtonItemStyle style_;
    // Never null: the constructor fills all four and nothing outside can replace them, which is
    // why copy() dereferences them unchecked.
    std::shared_ptr<UIBarButtonItemStateAppearance> normal_, highlighted_, disabled_, focused_;
};

// The look of a navigation bar: background, titles, buttons and back indicator.
class UINavigationBarAppearance : public UIBarAppearance {
public:
    // Creates separate appearances for plain, done and back buttons. The back button uses the
    // Plain style, as the style enum has no case for it.
    UINavigationBarAppearance();

    const NSStringAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(NSStringAttributes attributes) {
        titleTextAttributes_ = std::move(attributes);
    }
    const NSStringAttributes& largeTitleTextAttributes() const { return largeTitleTextAttributes_; }
    void setLargeTitleTextAttributes(NSStringAttributes attributes) {
        largeTitleTextAttributes_ = std::move(attributes);
    }
    UIOffset titlePositionAdjustment() const { return titlePositionAdjustment_; }
    void setTitlePositionAdjustment(UIOffset offset) { titlePositionAdjustment_ = offset; }

    // Non-null after construction, but null once a caller has set null, so check it before going
    // on to a state.
    std::shared_ptr<UIBarButtonItemAppearance> buttonAppearance() const { return buttonAppearance_; }
    // Keeps the given object without copying it. Set on two bar appearances, one button appearance
    // is shared, and an edit to it counts for both until one bar appearance is copied.
    void setButtonAppearance(std::shared_ptr<UIBarButtonItemAppearance> a) {
        buttonAppearance_ = std::move(a);
    }
    std::shared_ptr<UIBarButtonItemAppearance> doneButtonAppearance() const { return doneButtonAppearance_; }
    void setDoneButtonAppearance(std::shared_ptr<UIBarButtonItemAppearance> a) {
        doneButtonAppearance_ = std::move(a);
    }
    std::shared_ptr<UIBarButtonItemAppearance> backButtonAppearance() const { return backButtonAppearance_; }
    void setBackButtonAppearance(std::shared_ptr<UIBarButtonItemAppearance> a) {
        backButtonAppearance_ = std::move(a);
    }

    std::shared_ptr<UIImage> backIndicatorImage() const { return backIndicatorImage_; }
    std::shared_ptr<UIImage> backIndicatorTransitionMaskImage() const {
        return backIndicatorTransitionMaskImage_;
    }
    // Replaces image and mask together. To change just one, pass the current value of the other;
    // passing null for either clears it.
    void setBackIndicatorImage(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> transitionMaskImage) {
        backIndicatorImage_ = std::move(image);
        backIndicatorTransitionMaskImage_ = std::move(transitionMaskImage);
    }

    // Hides the base copy() to return the exact type, since C++ allows no covariant return through
    // shared_ptr. The static cast holds because makeCopy() creates a UINavigationBarAppearance.
    std::shared_ptr<UINavigationBarAppearance> copy() const {
        return std::static_pointer_cast<UINavigationBarAppearance>(makeCopy());
    }

protected:
    std::shared_ptr<UIBarAppearance> makeCopy() const override;

private:
    NSStringAttributes titleTextAttributes_;
    NSStringAttributes largeTitleTextAttributes_;
    UIOffset titlePositionAdjustment_;
    // These three are copied deeply by makeCopy(), while the two images below are shared by
    // pointer.
    std::shared_ptr<UIBarButtonItemAppearance> buttonAppearance_;
    std::shared_ptr<UIBarButtonItemAppearance> doneButtonAppearance_;
    std::shared_ptr<UIBarButtonItemAppearance> backButtonAppearance_;
    std::shared_ptr<UIImage> backIndicatorImage_;
    std::shared_ptr<UIImage> backIndicatorTransitionMaskImage_;
};

// The look of a tab item in one state: title, icon colour, badge.
class UITabBarItemStateAppearance : public NSObject {
public:
    const NSStringAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(NSStringAttributes attributes) {
        titleTextAttributes_ = std::move(attributes);
    }
    // Null until a colour is set; the constructors choose no default, so the reader has to supply
    // one.
    std::shared_ptr<UIColor> iconColor() const { return iconColor_; }
    void setIconColor(std::shared_ptr<UIColor> color) { iconColor_ = std::move(color); }
    std::shared_ptr<UIColor> badgeBackgroundColor() const { return badgeBackgroundColor_; }
    void setBadgeBackgroundColor(std::shared_ptr<UIColor> color) { badgeBackgroundColor_ = std::move(color); }
    const NSStringAttributes& badgeTextAttributes() const { return badgeTextAttributes_; }
    void setBadgeTextAttributes(NSStringAttributes attributes) {
        badgeTextAttributes_ = std::move(attributes);
    }
    UIOffset titlePositionAdjustment() const { return titlePositionAdjustment_; }
    void setTitlePositionAdjustment(UIOffset offset) { titlePositionAdjustment_ = offset; }
    UIOffset badgePositionAdjustment() const { return badgePositionAdjustment_; }
    void setBadgePositionAdjustment(UIOffset offset) { badgePositionAdjustment_ = offset; }

    // The attributes and offsets are assigned and the two colours shared, so setting another
    // colour on the copy does not reach the receiver.
    std::shared_ptr<UITabBarItemStateAppearance> copy() const;

private:
    NSStringAttributes titleTextAttributes_;
    std::shared_ptr<UIColor> iconColor_;
    std::shared_ptr<UIColor> badgeBackgroundColor_;
    NSStringAttributes badgeTextAttributes_;
    UIOffset titlePositionAdjustment_;
    UIOffset badgePositionAdjustment_;
};

// Same numbering as UIKit's enum; each value matches one of the three layouts held by
// UITabBarAppearance.
enum class UITabBarItemAppearanceStyle : int { Stacked = 0, Inline = 1, CompactInline = 2 };

// The look of tab items in one layout, per state.
class UITabBarItemAppearance : public NSObject {
public:
    explicit UITabBarItemAppearance(UITabBarItemAppearanceStyle style = UITabBarItemAppearanceStyle::Stacked);

    // Sets the style and replaces all four states with empty ones. Fetch the states again
    // afterwards, because pointers obtained earlier refer to the discarded objects.
    void configureWithDefaultForStyle(UITabBarItemAppearanceStyle style);
    std::shared_ptr<UITabBarItemStateAppearance> normal() const { return normal_; }
    std::shared_ptr<UITabBarItemStateAppearance> selected() const { return selected_; }
    std::shared_ptr<UITabBarItemStateAppearance> disabled() const { return disabled_; }
    std::shared_ptr<UITabBarItemStateAppearance> focused() const { return focused_; }
    UITabBarItemAppearanceStyle style() const { return style_; }

    std::shared_ptr<UITabBarItemAppearance> copy() const;

private:
    // Has no initialiser here; the constructor sets it through configureWithDefaultForStyle()
    // before it can be read.
    UITabBarItemAppearanceStyle style_;
    std::shared_ptr<UITabBarItemStateAppearance> normal_, selected_, disabled_, focused_;
};

// The look of a tab bar and of its items in the stacked, inline and compact-inline
// layouts. The three layout appearances are distinct objects.
class UITabBarAppearance : public UIBarAppearance {
public:
    // Gives each layout an item appearance of the matching style, on top of the base class's
    // default background.
    UITabBarAppearance();

    std::shared_ptr<UITabBarItemAppearance> stackedLayoutAppearance() const { return stacked_; }
    // Does not check that the style of the given appearance is Stacked, and shares the object with
    // the caller. The other two layout setters work the same way.
    void setStackedLayoutAppearance(std::shared_ptr<UITabBarItemAppearance> a) { stacked_ = std::move(a); }
    std::shared_ptr<UITabBarItemAppearance> inlineLayoutAppearance() const { return inline_; }
    void setInlineLayoutAppearance(std::shared_ptr<UITabBarItemAppearance> a) { inline_ = std::move(a); }
    std::shared_ptr<UITabBarItemAppearance> compactInlineLayoutAppearance() const { return compactInline_; }
    void setCompactInlineLayoutAppearance(std::shared_ptr<UITabBarItemAppearance> a) {
        compactInline_ = std::move(a);
    }
    std::shared_ptr<UIColor> selectionIndicatorTintColor() const { return selectionIndicatorTintColor_; }
    void setSelectionIndicatorTintColor(std::shared_ptr<UIColor> color) {
        selectionIndicatorTintColor_ = std::move(color);
    }
    std::shared_ptr<UIImage> selectionIndicatorImage() const { return selectionIndicatorImage_; }
    void setSelectionIndicatorImage(std::shared_ptr<UIImage> image) {
        selectionIndicatorImage_ = std::move(image);
    }

    // Typed counterpart of the base copy(); the cast relies on makeCopy() below creating a
    // UITabBarAppearance.
    std::shared_ptr<UITabBarAppearance> copy() const {
        return std::static_pointer_cast<UITabBarAppearance>(makeCopy());
    }

protected:
    std::shared_ptr<UIBarAppearance> makeCopy() const override;

private:
    std::shared_ptr<UITabBarItemAppearance> stacked_;
    std::shared_ptr<UITabBarItemAppearance> inline_;
    std::shared_ptr<UITabBarItemAppearance> compactInline_;
    // Null until set, and left alone by the configure methods, which touch only the background and
    // shadow fields.
    std::shared_ptr<UIColor> selectionIndicatorTintColor_;
    std::shared_ptr<UIImage> selectionIndicatorImage_;
};
