/*
 * Styles a navigation bar through the standard and scroll-edge appearances of the top screen's
 * navigation item. Colours, translucency and border flags are stored and drawn from, while title
 * attributes are built straight into the appearances; a missing appearance is skipped. Painting a
 * background configures the appearance anew, shadow included, so a full apply paints each
 * background before its border. From platform version 26 the shared background pass also copies
 * the item's appearances onto the bar, and an incoming screen's item can be painted before it is
 * on top.
 */
#include "navigation/topbar/TopBarAppearancePresenter.h"

#include "navigation/Utils/UIColor+CVXUtils.h"
#include "navigation/Utils/UIImage+utils.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "navigation/topbar/CVXFontAttributesCreator.h"
#include "platform/uikit/NSMutableParagraphStyle.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"

namespace {

// An option without a value gives an empty optional, so the attribute builder can tell a missing
// family or weight from one that was set.
std::optional<std::string> textOf(const std::shared_ptr<Text>& value) {
    return value->withDefault(std::optional<std::string>());
}

std::optional<double> numberOf(const std::shared_ptr<Number>& value) {
    return value->withDefault(std::optional<double>());
}

// The paragraph style of built attributes truncates at the tail.
void truncateTail(NSStringAttributes& attributes) {
    // Only alignment and line spacing are carried into the new style; other paragraph settings
    // start at the platform's defaults. The style already held by the attributes is not modified.
    auto style = std::make_shared<NSMutableParagraphStyle>();
    if (auto existing = attributes.paragraphStyle()) {
        style->setAlignment(existing->alignment());
        style->setLineSpacing(existing->lineSpacing());
    }
    style->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    attributes.setObject(style, NSParagraphStyleAttributeName);
}

// Title attributes built over the appearance's own, truncating at the tail.
void applyTitleAttributes(const std::shared_ptr<UINavigationBarAppearance>& appearance,
                          const CVXTitleOptions& options) {
    if (!appearance)
        return;
    // The appearance's present attributes are the base, so repeated calls build on one another.
    // The last argument asks for centring, which large titles do without.
    auto attributes = CVXFontAttributesCreator::createFromDictionary(
        appearance->titleTextAttributes(), textOf(options.fontFamily), numberOf(options.fontSize),
        textOf(options.fontWeight), options.color->withDefault(nullptr), true);
    // Runs after the build, so that the alignment the build chose is carried into the truncating
    // style.
    truncateTail(attributes);
    appearance->setTitleTextAttributes(attributes);
}

}  // namespace

std::shared_ptr<TopBarPresenter> TopBarPresenterCreator::createWithBoundedNavigationController(
    const std::shared_ptr<UINavigationController>& navigationController) {
    auto presenter = std::make_shared<TopBarAppearancePresenter>();
    // Binding comes before any use: until then navigationController() has no stack to return and
    // nothing can be copied to the bar.
    presenter->initWithNavigationController(navigationController);
    return presenter;
}

// ---- Appearances -------------------------------------------------------------------------

std::shared_ptr<UINavigationBarAppearance> TopBarAppearancePresenter::getAppearance() {
    // Looked up on each call rather than kept, so a change of top screen is followed. Without an
    // item the result is null, and the callers then leave the looks alone.
    auto item = currentNavigationItem();
    return item ? item->standardAppearance() : nullptr;
}

std::shared_ptr<UINavigationBarAppearance> TopBarAppearancePresenter::getScrollEdgeAppearance() {
    auto item = currentNavigationItem();
    return item ? item->scrollEdgeAppearance() : nullptr;
}

// Each branch starts from one of the platform's configure calls, which replaces background and
// shadow together. A border colour set earlier is therefore lost, and updateBorder or
// updateScrollEdgeBorder has to run afterwards to bring it back.
void TopBarAppearancePresenter::applyBackgroundToAppearance(
    const std::shared_ptr<UIBarAppearance>& appearance, const UIColorPtr& color, bool transparent,
    bool translucent) {
    if (!appearance)
        return;
    bool version26 = CVXIsPlatformVersion26OrLater();
    // The colour is tested here as well as the flag, because callers may pass a fallback colour
    // that their flag does not cover. A clear colour thus ends here even with the flag false.
    if (transparent || (color && UIColorCVXUtils::isTransparent(*color))) {
        appearance->configureWithTransparentBackground();
        if (version26) {
            // The colour branch puts an image on the appearance from version 26, so image, effect
            // and colour are all cleared here.
            appearance->setBackgroundEffect(nullptr);
            appearance->setBackgroundColor(UIColor::clearColor());
            appearance->setBackgroundImage(nullptr);
        }
    } else if (color) {
        if (version26) {
            // A plain colour on the new bar design still gets the glass effect; an image
            // of the colour does not.
            appearance->configureWithTransparentBackground();
            appearance->setBackgroundEffect(nullptr);
            appearance->setShadowColor(nullptr);
            appearance->setBackgroundColor(color);
            // One point of solid colour is enough, since the bar stretches its background image to
            // fill. With red and translucent both given, the result is still the red image:
            // translucency is looked at only when there is no colour.
            appearance->setBackgroundImage(UIImageUtils::imageWithSize(CGSizeMake(1, 1), color));
        } else {
            appearance->configureWithOpaqueBackground();
            appearance->setBackgroundColor(color);
        }
    } else if (translucent) {
        appearance->configureWithDefaultBackground();
    } else {
        appearance->configureWithOpaqueBackground();
    }
}

// The bar receives copies, so later changes to the item's appearances do not reach it until the
// next call. An item without a scroll-edge appearance lends its standard one to both states; an
// item with neither leaves the bar as it was.
void TopBarAppearancePresenter::syncNavigationBarAppearanceFromNavigationItem(
    const std::shared_ptr<UINavigationItem>& item) {
    auto nc = navigationController();
    if (!nc || !item)
        return;
    auto bar = nc->navigationBar();
    auto standard = item->standardAppearance();
    if (standard)
        bar->setStandardAppearance(standard->copy());
    if (auto scrollEdge = item->scrollEdgeAppearance())
        bar->setScrollEdgeAppearance(scrollEdge->copy());
    else if (standard)
        bar->setScrollEdgeAppearance(standard->copy());
}

void TopBarAppearancePresenter::setTranslucent(bool translucent) {
    // The base class stores the flag first, because the repaint reads it back through
    // translucent().
    TopBarPresenter::setTranslucent(translucent);
    updateBackgroundAppearance();
}

// Both appearances get the standard background here, so a separate scroll-edge look is overwritten
// and must be painted after this call, as applyOptions does.
void TopBarAppearancePresenter::updateBackgroundAppearance() {
    applyBackgroundToAppearance(getAppearance(), backgroundColor(), transparent(), translucent());
    applyBackgroundToAppearance(getScrollEdgeAppearance(), backgroundColor(), transparent(), translucent());
    if (CVXIsPlatformVersion26OrLater())
        syncNavigationBarAppearanceFromNavigationItem(currentNavigationItem());
}

void TopBarAppearancePresenter::updateScrollEdgeAppearance() {
    // Without a scroll-edge colour the bar's own background colour is used.
    // scrollEdgeTransparent() looks only at the scroll-edge colour, so a clear fallback colour is
    // recognised by the background rule itself.
    auto color = scrollEdgeAppearanceColor() ? scrollEdgeAppearanceColor() : backgroundColor();
    applyBackgroundToAppearance(getScrollEdgeAppearance(), color, scrollEdgeTransparent(),
                                scrollEdgeTranslucent());
}

// ---- Options -----------------------------------------------------------------------------

void TopBarAppearancePresenter::applyOptions(const std::shared_ptr<CVXTopBarOptions>& options) {
    // The bar's translucency is also the default for the scroll edge: with true here and nothing
    // set there, both are translucent; an explicit false there wins.
    bool translucent = options->background->translucent->withDefault(false);
    setTranslucent(translucent);
    setScrollEdgeTranslucent(
        options->scrollEdgeAppearance->background->translucent->withDefault(translucent));
    // Repaints both appearances, so it precedes the borders and the scroll-edge background.
    setBackgroundColor(options->background->color->withDefault(nullptr));
    setScrollEdgeAppearanceColor(options->scrollEdgeAppearance->background->color->withDefault(nullptr));
    setTitleAttributes(options->title);
    setLargeTitleAttributes(options->largeTitle);
    // The scroll edge takes its own title options as a whole when they have a value, and otherwise
    // the bar's title options.
    setScrollEdgeTitleAttributes(options->scrollEdgeAppearance->title->hasValue()
                                     ? options->scrollEdgeAppearance->title
                                     : options->title);
    setBorderColor(options->borderColor->withDefault(nullptr));
    // A missing noBorder counts as false, so the border is shown by default here although the
    // stored flag starts as false.
    showBorder(!options->noBorder->withDefault(false));
    setBackButtonOptions(options->backButton);
    // An inactive scroll edge keeps the standard background painted above. The colour and
    // translucency stored earlier are read in this call.
    if (options->scrollEdgeAppearance->active->withDefault(false))
        updateScrollEdgeAppearance();
    // This setter only stores the colour; the show call that follows draws it, so the two stay in
    // this order.
    setScrollEdgeBorderColor(options->scrollEdgeAppearance->borderColor->withDefault(nullptr));
    showScrollEdgeBorder(!options->scrollEdgeAppearance->noBorder->withDefault(false));
}

void TopBarAppearancePresenter::mergeOptions(const std::shared_ptr<CVXTopBarOptions>& options,
                                             const std::shared_ptr<CVXTopBarOptions>& resolved) {
    TopBarPresenter::mergeOptions(options, resolved);
    if (options->borderColor->hasValue())
        setBorderColor(options->borderColor->get());
    if (options->scrollEdgeAppearance->borderColor->hasValue())
        setScrollEdgeBorderColor(options->scrollEdgeAppearance->borderColor->get());
    if (options->scrollEdgeAppearance->noBorder->hasValue())
        showScrollEdgeBorder(!options->scrollEdgeAppearance->noBorder->get());
    // The resolved title options are used so that a partial change is applied with the values
    // already in force. If only the bar's title changes, the scroll edge follows it unless it has
    // title options of its own: a new title colour then reaches both appearances.
    if (options->scrollEdgeAppearance->title->hasValue())
        setScrollEdgeTitleAttributes(resolved->scrollEdgeAppearance->title);
    else if (options->title->hasValue() && !resolved->scrollEdgeAppearance->title->hasValue())
        setScrollEdgeTitleAttributes(resolved->title);
}

void TopBarAppearancePresenter::applyBackgroundForTransitionToViewController(
    const UIViewControllerPtr& vc, const std::shared_ptr<CVXTopBarOptions>& options) {
    // Before version 26 an incoming screen's item is not painted ahead of the transition.
    if (!CVXIsPlatformVersion26OrLater() || !vc)
        return;
    applyBackgroundToNavigationItem(vc->navigationItem(), options);
}

// Works from the given options alone and leaves the presenter's stored colours and translucency
// untouched, since the item may belong to a screen that is not yet on top.
void TopBarAppearancePresenter::applyBackgroundToNavigationItem(
    const std::shared_ptr<UINavigationItem>& item, const std::shared_ptr<CVXTopBarOptions>& options) {
    if (!item)
        return;
    auto color = options->background->color->withDefault(nullptr);
    bool transparent = color && UIColorCVXUtils::isTransparent(*color);
    bool translucent = options->background->translucent->withDefault(false);
    // Missing appearances are created first, because the background rule ignores a null one.
    if (!item->standardAppearance())
        item->setStandardAppearance(std::make_shared<UINavigationBarAppearance>());
    if (!item->scrollEdgeAppearance())
        item->setScrollEdgeAppearance(std::make_shared<UINavigationBarAppearance>());
    applyBackgroundToAppearance(item->standardAppearance(), color, transparent, translucent);
    applyBackgroundToAppearance(item->scrollEdgeAppearance(), color, transparent, translucent);
    const auto& scrollEdge = options->scrollEdgeAppearance;
    // The second pass replaces the scroll-edge background just painted. With a blue bar and an
    // active scroll edge that has no colour, the scroll edge is blue too.
    if (scrollEdge->active->withDefault(false)) {
        auto scrollEdgeColor = scrollEdge->background->color->withDefault(nullptr);
        applyBackgroundToAppearance(item->scrollEdgeAppearance(), scrollEdgeColor ? scrollEdgeColor : color,
                                    scrollEdgeColor && UIColorCVXUtils::isTransparent(*scrollEdgeColor),
                                    scrollEdge->background->translucent->withDefault(translucent));
    }
    if (CVXIsPlatformVersion26OrLater())
        syncNavigationBarAppearanceFromNavigationItem(item);
}

// ---- Border ------------------------------------------------------------------------------

UIColorPtr TopBarAppearancePresenter::borderColor() const {
    // A new appearance object serves as the source of the platform's default shadow colour, so
    // setting a null border colour returns to the hairline instead of hiding it.
    return borderColor_ ? borderColor_ : std::make_shared<UINavigationBarAppearance>()->shadowColor();
}

UIColorPtr TopBarAppearancePresenter::scrollEdgeBorderColor() const {
    return scrollEdgeBorderColor_ ? scrollEdgeBorderColor_
                                  : std::make_shared<UINavigationBarAppearance>()->shadowColor();
}

void TopBarAppearancePresenter::showBorder(bool show) {
    showBorder_ = show;
    updateBorder();
}

void TopBarAppearancePresenter::showScrollEdgeBorder(bool show) {
    showScrollEdgeBorder_ = show;
    updateScrollEdgeBorder();
}

void TopBarAppearancePresenter::setBorderColor(UIColorPtr color) {
    borderColor_ = std::move(color);
    updateBorder();
}

void TopBarAppearancePresenter::updateBorder() {
    // A null shadow colour is what removes the line. The stored colour is kept meanwhile, so
    // showing the border again restores it.
    if (auto appearance = getAppearance())
        appearance->setShadowColor(showBorder_ ? borderColor() : nullptr);
}

void TopBarAppearancePresenter::updateScrollEdgeBorder() {
    if (auto appearance = getScrollEdgeAppearance())
        appearance->setShadowColor(showScrollEdgeBorder_ ? scrollEdgeBorderColor() : nullptr);
}

// ---- Titles and back indicator -----------------------------------------------------------

void TopBarAppearancePresenter::setBackIndicatorImage(const std::shared_ptr<UIImage>& image,
                                                      const UIColorPtr& color) {
    // The same image serves as indicator and as transition mask. The colour is not needed here, as
    // setBackButtonOptions passes an image that is already tinted.
    if (auto appearance = getAppearance())
        appearance->setBackIndicatorImage(image, image);
    if (auto appearance = getScrollEdgeAppearance())
        appearance->setBackIndicatorImage(image, image);
}

void TopBarAppearancePresenter::setTitleAttributes(const std::shared_ptr<const CVXTitleOptions>& options) {
    applyTitleAttributes(getAppearance(), *options);
}

void TopBarAppearancePresenter::setScrollEdgeTitleAttributes(
    const std::shared_ptr<const CVXTitleOptions>& options) {
    applyTitleAttributes(getScrollEdgeAppearance(), *options);
}

void TopBarAppearancePresenter::setLargeTitleAttributes(
    const std::shared_ptr<const CVXLargeTitleOptions>& options) {
    // The standard appearance is the base for both states, so the scroll edge's earlier
    // large-title attributes are replaced, not built upon. Without a standard appearance neither
    // is changed.
    auto appearance = getAppearance();
    if (!appearance)
        return;
    auto attributes = CVXFontAttributesCreator::createFromDictionary(
        appearance->largeTitleTextAttributes(), textOf(options->fontFamily), numberOf(options->fontSize),
        textOf(options->fontWeight), options->color->withDefault(nullptr), false);
    appearance->setLargeTitleTextAttributes(attributes);
    if (auto scrollEdge = getScrollEdgeAppearance())
        scrollEdge->setLargeTitleTextAttributes(attributes);
}
