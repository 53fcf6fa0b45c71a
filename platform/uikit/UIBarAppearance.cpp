/*
 * Fills in the background, shadow and item parts of bar appearances and copies them. Constructing
 * a bar appearance applies the default background first, then the navigation and tab bar classes
 * create their item appearances. Copying a bar builds a new object of the same class, overwrites
 * its background through one shared helper, then copies the class's own fields down to the
 * per-state objects. Colours, images and effects stay shared between original and copy, because
 * only their pointers are copied.
 */
#include "platform/uikit/UIBarAppearance.h"

#include "platform/uikit/UIBlurEffect.h"
#include "platform/uikit/UIColor.h"

namespace {

std::shared_ptr<UIVisualEffect> systemChromeBlur() {
    return UIBlurEffect::effectWithStyle(UIBlurEffectStyle::SystemChromeMaterial);
}

}  // namespace

UIBarAppearance::UIBarAppearance() {
    // The field initialisers set only the configuration value; this call gives a new appearance
    // its blur and shadow colour.
    configureWithDefaultBackground();
}

std::shared_ptr<UIColor> UIBarAppearance::defaultShadowColor() {
    // Created on the first call and kept, so appearances with the default shadow share one colour
    // object: black at 30% opacity.
    static const auto color = UIColor::colorWithWhite(0, 0.3);
    return color;
}

// Assigns all six background fields, so it also discards whatever the setters stored before.
// Custom colours or images have to be set after a configure call.
void UIBarAppearance::configureWithDefaultBackground() {
    configuration_ = UIBarBackgroundConfiguration::Default;
    backgroundEffect_ = systemChromeBlur();
    backgroundColor_ = nullptr;
    backgroundImage_ = nullptr;
    shadowColor_ = defaultShadowColor();
    shadowImage_ = nullptr;
}

void UIBarAppearance::configureWithOpaqueBackground() {
    configuration_ = UIBarBackgroundConfiguration::Opaque;
    backgroundEffect_ = nullptr;
    backgroundColor_ = UIColor::systemBackgroundColor();
    backgroundImage_ = nullptr;
    shadowColor_ = defaultShadowColor();
    shadowImage_ = nullptr;
}

void UIBarAppearance::configureWithTransparentBackground() {
    configuration_ = UIBarBackgroundConfiguration::Transparent;
    backgroundEffect_ = nullptr;
    backgroundColor_ = nullptr;
    backgroundImage_ = nullptr;
    // No shadow is expressed as a null colour, so readers of shadowColor() have to expect null.
    shadowColor_ = nullptr;
    shadowImage_ = nullptr;
}

// A field added to the base class must be added here as well, or copies will keep the
// constructor's default for it.
void UIBarAppearance::copyBarPartsTo(UIBarAppearance& other) const {
    other.configuration_ = configuration_;
    other.backgroundEffect_ = backgroundEffect_;
    other.backgroundColor_ = backgroundColor_;
    other.backgroundImage_ = backgroundImage_;
    other.shadowColor_ = shadowColor_;
    other.shadowImage_ = shadowImage_;
}

std::shared_ptr<UIBarAppearance> UIBarAppearance::makeCopy() const {
    auto copy = std::make_shared<UIBarAppearance>();
    copyBarPartsTo(*copy);
    return copy;
}

std::shared_ptr<UIBarButtonItemStateAppearance> UIBarButtonItemStateAppearance::copy() const {
    auto copy = std::make_shared<UIBarButtonItemStateAppearance>();
    copy->titleTextAttributes_ = titleTextAttributes_;
    copy->titlePositionAdjustment_ = titlePositionAdjustment_;
    return copy;
}

UIBarButtonItemAppearance::UIBarButtonItemAppearance(UIBarButtonItemStyle style)
    : style_(style),
      normal_(std::make_shared<UIBarButtonItemStateAppearance>()),
      highlighted_(std::make_shared<UIBarButtonItemStateAppearance>()),
      disabled_(std::make_shared<UIBarButtonItemStateAppearance>()),
      focused_(std::make_shared<UIBarButtonItemStateAppearance>()) {}

std::shared_ptr<UIBarButtonItemAppearance> UIBarButtonItemAppearance::copy() const {
    auto copy = std::make_shared<UIBarButtonItemAppearance>(style_);
    // Replaces the state objects the constructor has just made. Assigning the source's pointers
    // instead would make an edit to one appearance show in the other.
    copy->normal_ = normal_->copy();
    copy->highlighted_ = highlighted_->copy();
    copy->disabled_ = disabled_->copy();
    copy->focused_ = focused_->copy();
    return copy;
}

UINavigationBarAppearance::UINavigationBarAppearance()
    : buttonAppearance_(std::make_shared<UIBarButtonItemAppearance>(UIBarButtonItemStyle::Plain)),
      doneButtonAppearance_(std::make_shared<UIBarButtonItemAppearance>(UIBarButtonItemStyle::Done)),
      backButtonAppearance_(std::make_shared<UIBarButtonItemAppearance>(UIBarButtonItemStyle::Plain)) {}

std::shared_ptr<UIBarAppearance> UINavigationBarAppearance::makeCopy() const {
    auto copy = std::make_shared<UINavigationBarAppearance>();
    copyBarPartsTo(*copy);
    copy->titleTextAttributes_ = titleTextAttributes_;
    copy->largeTitleTextAttributes_ = largeTitleTextAttributes_;
    copy->titlePositionAdjustment_ = titlePositionAdjustment_;
    // The setters accept null, so a missing item appearance stays missing in the copy instead of
    // turning into the constructor's default.
    copy->buttonAppearance_ = buttonAppearance_ ? buttonAppearance_->copy() : nullptr;
    copy->doneButtonAppearance_ = doneButtonAppearance_ ? doneButtonAppearance_->copy() : nullptr;
    copy->backButtonAppearance_ = backButtonAppearance_ ? backButtonAppearance_->copy() : nullptr;
    copy->backIndicatorImage_ = backIndicatorImage_;
    copy->backIndicatorTransitionMaskImage_ = backIndicatorTransitionMaskImage_;
    return copy;
}

std::shared_ptr<UITabBarItemStateAppearance> UITabBarItemStateAppearance::copy() const {
    auto copy = std::make_shared<UITabBarItemStateAppearance>();
    copy->titleTextAttributes_ = titleTextAttributes_;
    copy->iconColor_ = iconColor_;
    copy->badgeBackgroundColor_ = badgeBackgroundColor_;
    copy->badgeTextAttributes_ = badgeTextAttributes_;
    copy->titlePositionAdjustment_ = titlePositionAdjustment_;
    copy->badgePositionAdjustment_ = badgePositionAdjustment_;
    return copy;
}

UITabBarItemAppearance::UITabBarItemAppearance(UITabBarItemAppearanceStyle style) {
    configureWithDefaultForStyle(style);
}

// Works as a reset too: the four states become new, empty objects, and pointers taken earlier from
// normal() or selected() no longer affect this appearance.
void UITabBarItemAppearance::configureWithDefaultForStyle(UITabBarItemAppearanceStyle style) {
    style_ = style;
    normal_ = std::make_shared<UITabBarItemStateAppearance>();
    selected_ = std::make_shared<UITabBarItemStateAppearance>();
    disabled_ = std::make_shared<UITabBarItemStateAppearance>();
    focused_ = std::make_shared<UITabBarItemStateAppearance>();
}

std::shared_ptr<UITabBarItemAppearance> UITabBarItemAppearance::copy() const {
    auto copy = std::make_shared<UITabBarItemAppearance>(style_);
    copy->normal_ = normal_->copy();
    copy->selected_ = selected_->copy();
    copy->disabled_ = disabled_->copy();
    copy->focused_ = focused_->copy();
    return copy;
}

UITabBarAppearance::UITabBarAppearance()
    : stacked_(std::make_shared<UITabBarItemAppearance>(UITabBarItemAppearanceStyle::Stacked)),
      inline_(std::make_shared<UITabBarItemAppearance>(UITabBarItemAppearanceStyle::Inline)),
      compactInline_(std::make_shared<UITabBarItemAppearance>(UITabBarItemAppearanceStyle::CompactInline)) {}

std::shared_ptr<UIBarAppearance> UITabBarAppearance::makeCopy() const {
    auto copy = std::make_shared<UITabBarAppearance>();
    copyBarPartsTo(*copy);
    // Each layout is copied on its own. If one object was set for both stacked and inline, the
    // copy ends up with two separate objects.
    copy->stacked_ = stacked_ ? stacked_->copy() : nullptr;
    copy->inline_ = inline_ ? inline_->copy() : nullptr;
    copy->compactInline_ = compactInline_ ? compactInline_->copy() : nullptr;
    copy->selectionIndicatorTintColor_ = selectionIndicatorTintColor_;
    copy->selectionIndicatorImage_ = selectionIndicatorImage_;
    return copy;
}
