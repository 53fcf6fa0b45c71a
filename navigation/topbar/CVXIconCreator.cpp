/*
 * Picks the colours and size of a button's icon image and leaves the drawing to the icon drawer.
 * The enabled and disabled paths each resolve a tint and a background colour, then call the
 * virtual createIcon. A subclass decides there how many variants to make, and each one goes
 * through drawIcon, which draws the icon and then adds the insets.
 */
#include "navigation/topbar/CVXIconCreator.h"

#include "navigation/Utils/UIImage+utils.h"
#include "navigation/options/CVXButtonOptions.h"
#include "platform/foundation/NSException.h"
#include "platform/uikit/UIImageAsset.h"

namespace {

// Null stays null, which the drawer reads as no tint or no background.
UIColorPtr resolvedFor(const UIColorPtr& color, UIUserInterfaceStyle style) {
    return color ? color->resolvedColorWithTraitCollection(UITraitCollection(style)) : nullptr;
}

}  // namespace

// ---- CVXBaseIconCreator -------------------------------------------------------------------

std::shared_ptr<UIImage> CVXBaseIconCreator::create(const CVXButtonOptions& options) {
    return options.isEnabled() ? createEnabledIcon(options) : createDisabledIcon(options);
}

std::shared_ptr<UIImage> CVXBaseIconCreator::createEnabledIcon(const CVXButtonOptions& options) {
    // A missing background becomes the clear colour, not null. The drawer therefore treats it as a
    // background and marks the image to draw in its own colours, which keeps a later tint off the
    // enabled icon.
    return createIcon(options, options.resolveColor(),
                      options.iconBackground->color->withDefault(UIColor::clearColor()));
}

std::shared_ptr<UIImage> CVXBaseIconCreator::createDisabledIcon(const CVXButtonOptions& options) {
    return createIcon(options, resolveDisabledIconColor(options), resolveDisabledBackgroundColor(options));
}

UIColorPtr CVXBaseIconCreator::resolveDisabledIconColor(const CVXButtonOptions& options) const {
    // The enabled flag is checked again because createDisabledIcon can be called for a button that
    // is enabled. With a blue colour, a red disabled colour and no enabled value, the flag counts
    // as true and the result is blue.
    if (!options.enabled->withDefault(true) && options.disabledColor->hasValue())
        return options.disabledColor->get();
    return options.color->withDefault(nullptr);
}

UIColorPtr CVXBaseIconCreator::resolveDisabledBackgroundColor(const CVXButtonOptions& options) const {
    const auto& background = *options.iconBackground;
    if (!options.enabled->withDefault(true) && background.disabledColor->hasValue())
        return background.disabledColor->get();
    // Null when no colour is given, unlike the clear colour of the enabled path, so the drawer
    // paints no background and leaves the image's rendering mode alone.
    return background.color->withDefault(nullptr);
}

CGSize CVXBaseIconCreator::resolveIconSize(const CVXButtonOptions& options) const {
    const auto icon = options.icon->get();
    // Without an icon both fallbacks are zero.
    const CGSize iconSize = icon ? icon->size() : CGSizeZero;
    const auto& background = *options.iconBackground;
    // Width and height fall back separately: a 24 by 24 icon with only a background width of 40
    // gives 40 by 24.
    return {static_cast<float>(background.width->withDefault(iconSize.width)),
            static_cast<float>(background.height->withDefault(iconSize.height))};
}

std::shared_ptr<UIImage> CVXBaseIconCreator::createIcon(const CVXButtonOptions&, const UIColorPtr&,
                                                        const UIColorPtr&) {
    NSException::raise(NSInternalInconsistencyException, "createIcon should be implemented by subclass");
}

std::shared_ptr<UIImage> CVXBaseIconCreator::drawIcon(const CVXButtonOptions& options,
                                                      const UIColorPtr& tintColor,
                                                      const UIColorPtr& backgroundColor) {
    const CGFloat cornerRadius = static_cast<float>(options.iconBackground->cornerRadius->withDefault(0.0));
    auto drawn = iconDrawer_->draw(options.icon->get(), tintColor, backgroundColor, resolveIconSize(options),
                                   cornerRadius);
    // The drawer gives null when there is no icon or no drawing context; the lines below
    // dereference the result.
    if (!drawn)
        return nullptr;
    // The enlarged image keeps the drawn one's rendering: a background never takes a tint.
    return UIImageUtils::imageWithInsets(*drawn, options.iconInsets->UIEdgeInsets())
        ->imageWithRenderingMode(drawn->renderingMode());
}

// ---- Subclasses --------------------------------------------------------------------------

std::shared_ptr<UIImage> CVXDynamicIconCreator::createIcon(const CVXButtonOptions& options,
                                                           const UIColorPtr& tintColor,
                                                           const UIColorPtr& backgroundColor) {
    // Colours are resolved before drawing because pixels cannot follow a later change of interface
    // style; that is why two images are needed.
    auto dark = drawIcon(options, resolvedFor(tintColor, UIUserInterfaceStyle::Dark),
                         resolvedFor(backgroundColor, UIUserInterfaceStyle::Dark));
    auto light = drawIcon(options, resolvedFor(tintColor, UIUserInterfaceStyle::Light),
                          resolvedFor(backgroundColor, UIUserInterfaceStyle::Light));
    // Registration needs both images. If only the light one was drawn, it is returned alone and
    // serves both styles.
    if (light && dark)
        light->imageAsset()->registerImage(dark, UITraitCollection(UIUserInterfaceStyle::Dark));
    return light;
}

std::shared_ptr<UIImage> CVXIconCreator::createIcon(const CVXButtonOptions& options,
                                                    const UIColorPtr& tintColor,
                                                    const UIColorPtr& backgroundColor) {
    // No style is resolved here, so a dynamic colour reaches the drawer as it is.
    return drawIcon(options, tintColor, backgroundColor);
}
