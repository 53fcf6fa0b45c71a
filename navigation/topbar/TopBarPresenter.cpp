/*
 * Keeps the background state of a stack's top bar, applies partial option changes and builds the
 * back button. State changes end in virtual calls that a subclass turns into looks, so values are
 * stored before those calls. Merging acts on options that carry a value and takes title and
 * back-button settings from the resolved set. The back button is placed on the screen below the
 * top, while its indicator image goes through the subclass.
 */
#include "navigation/topbar/TopBarPresenter.h"

#include "navigation/Utils/UIColor+CVXUtils.h"
#include "navigation/Utils/UIImage+utils.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "navigation/topbar/CVXIconDrawer.h"
#include "navigation/topbar/CVXUIBarButtonItem.h"
#include "navigation/topbar/UINavigationController+CVXOptions.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UINavigationController.h"

void TopBarPresenter::initWithNavigationController(
    const std::shared_ptr<UINavigationController>& navigationController) {
    bindViewController(navigationController);
}

std::shared_ptr<UINavigationController> TopBarPresenter::navigationController() const {
    // Null when nothing is bound or the bound controller is not a navigation controller; the
    // methods here check for it before using the stack.
    return std::dynamic_pointer_cast<UINavigationController>(boundViewController());
}

void TopBarPresenter::setBackgroundColor(UIColorPtr color) {
    // Stored before the update, because the subclass reads the colour back through
    // backgroundColor() and transparent().
    backgroundColor_ = std::move(color);
    updateBackgroundAppearance();
}

bool TopBarPresenter::transparent() const {
    // Having no colour is not the same as being transparent: the result is false, and translucency
    // then decides the background.
    return backgroundColor_ && UIColorCVXUtils::isTransparent(*backgroundColor_);
}

bool TopBarPresenter::scrollEdgeTransparent() const {
    return scrollEdgeAppearanceColor_ && UIColorCVXUtils::isTransparent(*scrollEdgeAppearanceColor_);
}

void TopBarPresenter::mergeOptions(const std::shared_ptr<CVXTopBarOptions>& options,
                                   const std::shared_ptr<CVXTopBarOptions>& resolved) {
    if (options->background->color->hasValue())
        setBackgroundColor(options->background->color->get());
    if (options->noBorder->hasValue())
        showBorder(!options->noBorder->get());
    if (options->background->translucent->hasValue())
        setTranslucent(options->background->translucent->get());
    const auto& largeTitle = options->largeTitle;
    if (largeTitle->color->hasValue() || largeTitle->fontSize->hasValue() ||
        largeTitle->fontFamily->hasValue())
        setLargeTitleAttributes(largeTitle);
    // The resolved title is passed because attributes are built from family, size, weight and
    // colour together; a merge that changes only the colour still needs the other three.
    if (options->title->hasValue())
        setTitleAttributes(resolved->title);
    if (options->backButton->hasValue())
        setBackButtonOptions(resolved->backButton);
}

void TopBarPresenter::componentDidAppear() {
    auto nc = navigationController();
    if (!nc)
        return;
    // The options come from the screen now on top, completed with defaults. An unset test id is
    // passed on as an empty optional.
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(nc->topViewController());
    if (!resolved)
        return;
    UINavigationControllerCVXOptions::setBackButtonTestID(
        nc, resolved->topBar->backButton->testID->withDefault(std::optional<std::string>()));
}

UIViewControllerPtr TopBarPresenter::previousViewControllerInStack() const {
    auto nc = navigationController();
    if (!nc)
        return nullptr;
    // The platform takes a back button from the item of the screen below. In a stack of A, B and C
    // the index is 3 - 2 = 1, which is B. With a single screen its own item is prepared, ready for
    // the next push.
    const auto& stack = nc->viewControllers();
    if (stack.size() > 1)
        return stack[stack.size() - 2];
    return nc->topViewController();
}

UINavigationItemBackButtonDisplayMode TopBarPresenter::getBackButtonDisplayMode(
    const std::string& displayMode) {
    if (displayMode == "generic")
        return UINavigationItemBackButtonDisplayMode::Generic;
    if (displayMode == "minimal")
        return UINavigationItemBackButtonDisplayMode::Minimal;
    // Any other string, misspelt ones included, falls back to the default mode without an error.
    return UINavigationItemBackButtonDisplayMode::Default;
}

void TopBarPresenter::setBackButtonOptions(const std::shared_ptr<const CVXBackButtonOptions>& options) {
    auto icon = options->icon->get();
    auto color = options->color->get();
    auto title = options->title->withDefault(std::optional<std::string>());
    bool showTitle = options->showTitle->withDefault(true);
    auto fontFamily = options->fontFamily->withDefault(std::optional<std::string>());
    auto fontSize = options->fontSize->withDefault(std::optional<double>());

    // A title that is shown is the default and does not count as a change; hiding it does. Options
    // with only a test id also stop here, since componentDidAppear handles that.
    if (!icon && !color && !title && !fontFamily && !fontSize && !options->displayMode->hasValue() &&
        !options->sfSymbol->hasValue() && !options->iconBackground->hasValue() &&
        !options->enableMenu->hasValue() && showTitle)
        return;

    auto previous = previousViewControllerInStack();
    if (!previous)
        return;
    auto item = previous->navigationItem();
    auto backButton = CVXUIBarBackButtonItem::create(options);

    // A drawn icon background replaces the bar's shared one, so the shared one is hidden unless
    // the options say otherwise.
    if (CVXIsPlatformVersion26OrLater() && options->iconBackground->hasValue())
        backButton->setHidesSharedBackground(options->hideSharedBackground->withDefault(true));

    std::shared_ptr<UIImage> image = icon;
    if (options->sfSymbol->hasValue()) {
        // A symbol takes precedence over the icon. If no symbol has that name the image is null,
        // and the icon is not used in its place.
        image = UIImage::systemImageNamed(options->sfSymbol->get());
        if (image)
            image = color ? image->imageWithTintColor(color, UIImageRenderingMode::AlwaysOriginal)
                          : image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    } else if (color && image) {
        // Original rendering keeps the colour drawn into the image; as a template it would be
        // recoloured by the bar's tint.
        image = UIImageUtils::withTintColor(*image, color)
                    ->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    }

    if (options->iconBackground->hasValue() && image) {
        const auto& background = options->iconBackground;
        CGSize size = image->size();
        // Each side falls back separately to the image's own size: a 24 × 24 icon with only a
        // width of 40 is drawn at 40 × 24.
        CGSize drawnSize = CGSizeMake(background->width->withDefault(size.width),
                                      background->height->withDefault(size.height));
        image = CVXIconDrawer().draw(image, color, background->color->withDefault(UIColor::clearColor()),
                                     drawnSize, background->cornerRadius->withDefault(0.0));
    }
    // Without an image the call is skipped, so the indicator set earlier stays.
    if (image)
        setBackIndicatorImage(image, color);

    // Without a title of its own the button takes the title of the screen it leads back to.
    std::string titleText = title ? *title : item->title();
    backButton->setTitle(showTitle ? titleText : std::string());
    backButton->setTintColor(color);

    if (fontFamily) {
        CGFloat size = fontSize.value_or(17);
        // A family that is not installed gets the system font at that size rather than
        // an attribute map without a font.
        auto font = UIFont::fontWithName(*fontFamily, size);
        if (!font)
            font = UIFont::systemFontOfSize(size);
        NSStringAttributes attributes;
        attributes.setObject(font, NSFontAttributeName);
        // Title attributes are held per control state, so the pressed state needs the font too, or
        // the title could change font while touched.
        backButton->setTitleTextAttributes(attributes, UIControlStateNormal);
        backButton->setTitleTextAttributes(attributes, UIControlStateHighlighted);
    }

    if (options->displayMode->hasValue()) {
        // With a display mode, title and mode go to the navigation item itself and the button
        // built above is not installed; the indicator image set earlier still applies.
        item->setBackButtonTitle(titleText);
        item->setBackButtonDisplayMode(getBackButtonDisplayMode(options->displayMode->get()));
    } else {
        item->setBackBarButtonItem(backButton);
    }
}
