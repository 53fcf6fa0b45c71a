/*
 * Builds bar button items from button options and keeps them current. Each factory of
 * CVXUIBarButtonItem initialises the item with its content, then lets applyOptions store the
 * options and set identifier, state, colours and text attributes. Presses run through
 * onButtonPressed to the press block with the button's identifier. Later colour merges write into
 * the stored options before redrawing, so the icon creator sees the new values. For a custom view
 * under the version-26 design, the item also owns size constraints, which widen as a
 * CVXReactButtonView reports growth.
 */
#include "navigation/topbar/CVXUIBarButtonItem.h"

#include <algorithm>

#include "navigation/core/CVXReactView.h"
#include "navigation/options/CVXBackButtonOptions.h"
#include "navigation/options/CVXButtonOptions.h"
#include "navigation/options/CVXConvert.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "navigation/topbar/CVXFontAttributesCreator.h"
#include "navigation/topbar/CVXIconCreator.h"
#include "navigation/topbar/CVXReactButtonView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UINavigationBar.h"

namespace {

constexpr CGFloat kCustomViewSide = 44;
constexpr double kBarButtonDefaultFontSize = 17;

// The colour is passed separately so that the normal and disabled states share one font setup.
NSStringAttributes titleAttributes(const CVXButtonOptions& options, const UIColorPtr& color) {
    return CVXFontAttributesCreator::createWithFontFamily(
        options.fontFamily->withDefault(std::optional<std::string>()),
        options.fontSize->withDefault(std::optional<double>(kBarButtonDefaultFontSize)),
        options.fontWeight->withDefault(std::optional<std::string>()), color, false);
}

}  // namespace

// ---- Making items ------------------------------------------------------------------------

std::shared_ptr<CVXUIBarButtonItem> CVXUIBarButtonItem::createWithCustomView(
    const std::shared_ptr<UIView>& customView, std::shared_ptr<CVXButtonOptions> options,
    PressBlock onPress) {
    auto item = createShared<CVXUIBarButtonItem>();
    item->initWithCustomView(customView);
    if (CVXIsPlatformVersion26OrLater()) {
        // Reads the options here because they are moved away by applyOptions below; the same order
        // matters in createCustomIcon.
        item->applyHidesSharedBackground(*options);
        if (!CVXDesignRequiresCompatibility() && customView) {
            customView->setTranslatesAutoresizingMaskIntoConstraints(false);
            // Starts as a 44-point square; applyCustomViewIntrinsicSize may widen it later, while
            // the height stays.
            item->widthConstraint_ = customView->widthAnchor().constraintEqualToConstant(kCustomViewSide);
            item->heightConstraint_ = customView->heightAnchor().constraintEqualToConstant(kCustomViewSide);
            // Required priority outranks the 750 that CVXReactButtonView gives its own width and
            // height.
            item->widthConstraint_->setPriority(UILayoutPriorityRequired);
            item->heightConstraint_->setPriority(UILayoutPriorityRequired);
            NSLayoutConstraint::activateConstraints({item->widthConstraint_, item->heightConstraint_});
            if (auto buttonView = std::dynamic_pointer_cast<CVXReactButtonView>(customView)) {
                // The item holds the view and the view holds this handler, so a strong capture
                // would form a cycle.
                std::weak_ptr<CVXUIBarButtonItem> weak = item;
                buttonView->setIntrinsicSizeDidChangeHandler([weak](double width, double height) {
                    if (auto strong = weak.lock())
                        strong->applyCustomViewIntrinsicSize(CGSizeMake(width, height));
                });
            }
        }
    }
    item->applyOptions(std::move(options));
    item->setPressBlock(std::move(onPress));
    return item;
}

std::shared_ptr<CVXUIBarButtonItem> CVXUIBarButtonItem::createCustomIcon(
    std::shared_ptr<CVXButtonOptions> options, std::shared_ptr<CVXBaseIconCreator> iconCreator,
    PressBlock onPress) {
    auto item = createShared<CVXUIBarButtonItem>();
    // Set before applyOptions, which looks at the icon creator to decide whether the inner button
    // must follow the item's enabled state.
    item->iconCreator_ = std::move(iconCreator);
    auto icon = item->iconCreator_->create(*options);
    // With no icon drawn, the button and its constraints get a zero size.
    const CGSize size = icon ? icon->size() : CGSizeZero;

    auto button = UIButton::create(CGRectMake(0, 0, size.width, size.height));
    // Weak for the same reason as any action stored below the item: item, button and target would
    // otherwise own each other.
    std::weak_ptr<CVXUIBarButtonItem> weak = item;
    button->addTarget(
        [weak](UIControl&) {
            if (auto strong = weak.lock())
                strong->onButtonPressed();
        },
        UIControlEventTouchUpInside);
    // The image goes to the state the button is about to be in, normal or disabled, as
    // applyOptions then sets its enabled flag from the same options.
    button->setImage(icon, options->isEnabled() ? UIControlStateNormal : UIControlStateDisabled);
    NSLayoutConstraint::activateConstraints({button->widthAnchor().constraintEqualToConstant(size.width),
                                             button->heightAnchor().constraintEqualToConstant(size.height)});

    item->initWithCustomView(button);
    if (CVXIsPlatformVersion26OrLater())
        item->applyHidesSharedBackground(*options);
    item->applyOptions(std::move(options));
    item->setPressBlock(std::move(onPress));
    return item;
}

std::shared_ptr<CVXUIBarButtonItem> CVXUIBarButtonItem::createWithSFSymbol(
    std::shared_ptr<CVXButtonOptions> options, PressBlock onPress) {
    auto item = createShared<CVXUIBarButtonItem>();
    item->initWithImage(UIImage::systemImageNamed(options->sfSymbol->withDefault("")),
                        UIBarButtonItemStyle::Plain, nullptr);
    // The item was created without an action, so this is what makes it respond to presses.
    item->installPressAction();
    item->applyOptions(std::move(options));
    item->setPressBlock(std::move(onPress));
    return item;
}

std::shared_ptr<CVXUIBarButtonItem> CVXUIBarButtonItem::createWithIcon(
    std::shared_ptr<CVXButtonOptions> options, PressBlock onPress) {
    auto item = createShared<CVXUIBarButtonItem>();
    item->initWithImage(options->icon->get(), UIBarButtonItemStyle::Plain, nullptr);
    item->installPressAction();
    item->applyOptions(std::move(options));
    item->setPressBlock(std::move(onPress));
    return item;
}

std::shared_ptr<CVXUIBarButtonItem> CVXUIBarButtonItem::createWithTitle(
    std::shared_ptr<CVXButtonOptions> options, PressBlock onPress) {
    auto item = createShared<CVXUIBarButtonItem>();
    // May come before or after the initialiser, since the action looks up the press block only
    // when the button is pressed.
    item->setPressBlock(std::move(onPress));
    item->initWithTitle(options->text->withDefault(""), UIBarButtonItemStyle::Plain, nullptr);
    item->installPressAction();
    item->applyOptions(std::move(options));
    return item;
}

std::shared_ptr<CVXUIBarButtonItem> CVXUIBarButtonItem::createWithSystemItem(
    std::shared_ptr<CVXButtonOptions> options, PressBlock onPress) {
    auto item = createShared<CVXUIBarButtonItem>();
    const long systemItem = CVXConvert::UIBarButtonSystemItem(options->systemItem->getValue());
    item->initWithBarButtonSystemItem(static_cast<UIBarButtonSystemItem>(systemItem), nullptr);
    item->installPressAction();
    item->applyOptions(std::move(options));
    item->setPressBlock(std::move(onPress));
    return item;
}

// The item stores this action, hence the weak capture. It calls onButtonPressed, so a press block
// or identifier that is replaced later takes effect without reinstalling.
void CVXUIBarButtonItem::installPressAction() {
    std::weak_ptr<CVXUIBarButtonItem> weak = self<CVXUIBarButtonItem>();
    setAction([weak](const std::shared_ptr<UIBarButtonItem>&) {
        if (auto strong = weak.lock())
            strong->onButtonPressed();
    });
}

void CVXUIBarButtonItem::applyHidesSharedBackground(const CVXButtonOptions& options) {
    // The shared background is hidden unless the options explicitly ask for it.
    setHidesSharedBackground(options.hideSharedBackground->withDefault(true));
}

// ---- Options -----------------------------------------------------------------------------

void CVXUIBarButtonItem::applyOptions(std::shared_ptr<CVXButtonOptions> options) {
    // Kept as the shared object, not a copy, so the merge methods below change the same options
    // the caller passed in.
    buttonOptions_ = std::move(options);
    const CVXButtonOptions& o = *buttonOptions_;
    buttonId_ = o.identifier->withDefault("");
    setAccessibilityLabel(o.accessibilityLabel->withDefault(""));
    setEnabled(o.enabled->withDefault(true));
    // A drawn icon shows the image of its button's state: the button follows the item.
    if (auto control = std::dynamic_pointer_cast<UIControl>(customView()); control && iconCreator_)
        control->setEnabled(isEnabled());
    setAccessibilityIdentifier(o.testID->withDefault(""));
    // Order matters: applyColor patches the current normal attributes, then the next call replaces
    // the normal and highlighted sets whole. What lasts from applyColor is the tint or the image's
    // rendering mode.
    applyColor(o.resolveColor());
    applyTitleTextAttributes(o);
    applyDisabledTitleTextAttributes(o);
}

void CVXUIBarButtonItem::applyColor(const UIColorPtr& color) {
    if (color) {
        // Starts from the existing attributes so that the font survives a change of colour.
        NSStringAttributes attributes = titleTextAttributesForState(UIControlStateNormal);
        attributes.setObject(color, NSForegroundColorAttributeName);
        setTitleTextAttributes(attributes, UIControlStateNormal);
        setTitleTextAttributes(attributes, UIControlStateHighlighted);
        setTintColor(color);
    } else if (image()) {
        // Without a colour the image is drawn in its own colours instead of as a tinted template.
        setImage(image()->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal));
    }
}

void CVXUIBarButtonItem::applyTitleTextAttributes(const CVXButtonOptions& options) {
    NSStringAttributes attributes = titleAttributes(options, options.color->get());
    setTitleTextAttributes(attributes, UIControlStateNormal);
    setTitleTextAttributes(attributes, UIControlStateHighlighted);
}

void CVXUIBarButtonItem::applyDisabledTitleTextAttributes(const CVXButtonOptions& options) {
    setTitleTextAttributes(titleAttributes(options, options.disabledColor->withDefault(nullptr)),
                           UIControlStateDisabled);
}

void CVXUIBarButtonItem::mergeColor(const std::shared_ptr<Color>& color) {
    if (!buttonOptions_)
        return;
    // The options are updated first because redrawIcon draws from them.
    buttonOptions_->color = color;
    applyColor(color ? color->get() : nullptr);
    redrawIcon();
}

void CVXUIBarButtonItem::mergeBackgroundColor(const std::shared_ptr<Color>& color) {
    if (!buttonOptions_)
        return;
    buttonOptions_->iconBackground.edit().color = color;
    redrawIcon();
}

void CVXUIBarButtonItem::redrawIcon() {
    // Only items made by createCustomIcon have an icon creator; the others leave here.
    if (!buttonOptions_ || !buttonOptions_->icon->hasValue() || !iconCreator_)
        return;
    auto button = std::dynamic_pointer_cast<UIButton>(customView());
    if (!button)
        return;
    // Replaces the image of the options' current state only; images for other states are left
    // alone.
    button->setImage(iconCreator_->create(*buttonOptions_),
                     static_cast<UIControlState>(buttonOptions_->state()));
}

// ---- Events ------------------------------------------------------------------------------

void CVXUIBarButtonItem::notifyWillAppear() {
    // The cast gives null for a missing custom view or one that is no script component, such as a
    // drawn icon's button, so those get no lifecycle calls.
    if (auto view = std::dynamic_pointer_cast<CVXReactView>(customView()))
        view->componentWillAppear();
}

void CVXUIBarButtonItem::notifyDidAppear() {
    if (auto view = std::dynamic_pointer_cast<CVXReactView>(customView()))
        view->componentDidAppear();
}

void CVXUIBarButtonItem::notifyDidDisappear() {
    if (auto view = std::dynamic_pointer_cast<CVXReactView>(customView()))
        view->componentDidDisappear();
}

void CVXUIBarButtonItem::onButtonPressed() {
    if (onPress_)
        onPress_(buttonId_);
}

// ---- Sizing ------------------------------------------------------------------------------

void CVXUIBarButtonItem::applyCustomViewIntrinsicSize(CGSize size) {
    // The constraints exist only for custom views under the version-26 design; in other cases the
    // report is dropped.
    if (!widthConstraint_ || !heightConstraint_ || size.width <= 0)
        return;
    const CGFloat width = std::max<CGFloat>(size.width, kCustomViewSide);
    // After the first report the width can only grow: reports of 60, 50 and 80 leave it at 60, 60
    // and 80.
    if (didApplyWidthResize_ && width <= widthConstraint_->constant())
        return;
    didApplyWidthResize_ = true;
    // A first report of 30 is raised to 44, which equals the starting constant, so no layout is
    // triggered.
    if (width == widthConstraint_->constant())
        return;
    widthConstraint_->setConstant(width);
    if (auto view = customView())
        view->setNeedsLayout();
    // The bar places its items itself, so it needs a new layout pass to make room for the wider
    // view.
    invalidateNavigationBarLayout();
}

void CVXUIBarButtonItem::invalidateNavigationBarLayout() {
    // Climbs from the custom view to the nearest navigation bar; if the view is not in a bar yet,
    // nothing happens.
    for (auto view = customView(); view; view = view->superview()) {
        if (auto bar = std::dynamic_pointer_cast<UINavigationBar>(view)) {
            bar->setNeedsLayout();
            return;
        }
    }
}

// ---- Back button -------------------------------------------------------------------------

std::shared_ptr<CVXUIBarBackButtonItem> CVXUIBarBackButtonItem::create(
    std::shared_ptr<const CVXBackButtonOptions> options) {
    auto item = createShared<CVXUIBarBackButtonItem>();
    item->options_ = std::move(options);
    return item;
}

void CVXUIBarBackButtonItem::setMenu(std::shared_ptr<UIMenu> menu) {
    // The menu is dropped only when the options turn it off; with no options, or no setting, it is
    // passed on.
    if (options_ && !options_->enableMenu->withDefault(true))
        return;
    // The qualified call reaches the base class; an unqualified one would call this method again.
    UIBarButtonItem::setMenu(std::move(menu));
}
