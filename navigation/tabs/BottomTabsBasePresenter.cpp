/*
 * Carries a container's options to its tab bar in separate passes: applyOptionsOnInit makes the
 * first selection, applyOptions writes the look from the options completed with defaults, and
 * mergeOptions changes what newly given options contain. The container is found by casting the
 * bound controller, so without a bottom-tabs container these passes leave the bar alone.
 * Background and border go to the subclass through virtual calls.
 */
#include "navigation/tabs/BottomTabsBasePresenter.h"

#include "navigation/options/CVXConvert.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/UITabBarController+CVXOptions.h"
#include "platform/uikit/UITabBar.h"

namespace {

// The option keeps what the script gave, a name or the platform's number; the converter
// reads both.
long barStyleOf(const Text& barStyle) {
    // Without a value the converter is given the name "default".
    return CVXConvert::UIBarStyle(barStyle.objectWithDefault("default"));
}

}  // namespace

std::shared_ptr<CVXBottomTabsController> BottomTabsBasePresenter::tabBarController() const {
    return std::dynamic_pointer_cast<CVXBottomTabsController>(boundViewController());
}

std::shared_ptr<UITabBar> BottomTabsBasePresenter::tabBar() const {
    auto tabs = tabBarController();
    return tabs ? tabs->tabBar() : nullptr;
}

void BottomTabsBasePresenter::applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptionsOnInit(options);
    auto tabs = tabBarController();
    if (!tabs)
        return;
    auto withDefaults = withDefault(options);
    const auto& bottomTabs = withDefaults->bottomTabs;
    // The index comes first and the id second, so the id decides when both are given. With
    // neither, tab 0 is selected.
    UITabBarControllerCVXOptions::setCurrentTabIndex(*tabs, bottomTabs->currentTabIndex->withDefault(0ul));
    if (bottomTabs->currentTabId->hasValue())
        UITabBarControllerCVXOptions::setCurrentTabID(*tabs, bottomTabs->currentTabId->get());
}

void BottomTabsBasePresenter::applyTitleDisplayMode(const std::shared_ptr<CVXNavigationOptions>& options) {
    auto tabs = tabBarController();
    // A mode other than "alwaysHide" leaves the items as they were built.
    if (tabs && withDefault(options)->bottomTabs->titleDisplayMode->withDefault("alwaysShow") == "alwaysHide")
        UITabBarControllerCVXOptions::centerTabItems(*tabs);
}

void BottomTabsBasePresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) {
    auto tabs = tabBarController();
    if (!tabs)
        return;
    auto withDefaults = withDefault(options);
    const auto& bottomTabs = withDefaults->bottomTabs;
    UITabBarControllerCVXOptions::setTabBarTestID(*tabs, bottomTabs->testID->withDefault(std::string()));
    tabs->setTabBarVisible(bottomTabs->visible->withDefault(true));
    tabs->view()->setBackgroundColor(withDefaults->layout->backgroundColor->withDefault(nullptr));
    UITabBarControllerCVXOptions::setTabBarHideShadow(*tabs, bottomTabs->hideShadow->withDefault(false));
    if (options && options->bottomTabs->barStyle->hasValue())
        UITabBarControllerCVXOptions::setTabBarStyle(*tabs, barStyleOf(*options->bottomTabs->barStyle));
    // Colour and translucency go in one call, because the subclass weighs one against the other.
    applyBackgroundColor(bottomTabs->backgroundColor->withDefault(nullptr),
                         bottomTabs->translucent->withDefault(false));
    applyTabBarBorder(*bottomTabs);
    applyTabBarShadow(*bottomTabs->shadow);
}

void BottomTabsBasePresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                           const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) {
    // The base merges first, and does so even when the bound controller is no bottom-tabs
    // container.
    CVXBasePresenter::mergeOptions(options, resolvedOptions);
    auto tabs = tabBarController();
    if (!options || !tabs)
        return;
    auto withDefaults = withDefault(options);
    const auto& given = options->bottomTabs;
    // Selection is one-shot: a merged tree that comes by again must not select again.
    if (given->currentTabIndex->hasValue()) {
        // Index 2 selects the third tab and is then consumed, so if the same tree is merged after
        // the user has moved to another tab, that tab stays selected.
        UITabBarControllerCVXOptions::setCurrentTabIndex(*tabs, given->currentTabIndex->get());
        given->currentTabIndex->consume();
    }
    // As at start-up, the id is handled after the index and decides when both are given.
    if (given->currentTabId->hasValue()) {
        UITabBarControllerCVXOptions::setCurrentTabID(*tabs, given->currentTabId->get());
        given->currentTabId->consume();
    }
    if (given->testID->hasValue())
        UITabBarControllerCVXOptions::setTabBarTestID(*tabs, given->testID->withDefault(std::string()));
    // A merge calls the colour and translucency setters directly, each for its own value, and not
    // applyBackgroundColor. The colour goes first, so when both are given the translucency call
    // paints last.
    if (given->backgroundColor->hasValue())
        setTabBarBackgroundColor(given->backgroundColor->get());
    if (given->barStyle->hasValue())
        UITabBarControllerCVXOptions::setTabBarStyle(*tabs, barStyleOf(*given->barStyle));
    if (given->translucent->hasValue())
        setTabBarTranslucent(given->translucent->get());
    if (given->hideShadow->hasValue())
        UITabBarControllerCVXOptions::setTabBarHideShadow(*tabs, given->hideShadow->get());
    // The animate option has no effect by itself: it is read when visibility is given, and the
    // change is not animated without it.
    if (given->visible->hasValue())
        tabs->setTabBarVisible(given->visible->get(), given->animate->withDefault(false));
    if (options->layout->backgroundColor->hasValue())
        tabs->view()->setBackgroundColor(options->layout->backgroundColor->get());
    // The line is drawn anew from both values, so the completed options are passed: a merge with
    // just a colour takes its width from the default options, or 0.1 when they have none.
    if (given->borderColor->hasValue() || given->borderWidth->hasValue())
        applyTabBarBorder(*withDefaults->bottomTabs);
    // Completed options here too, so a shadow value missing from the merge can come from the
    // defaults before the layer's own is kept.
    if (given->shadow->hasValue())
        applyTabBarShadow(*withDefaults->bottomTabs->shadow);
}

void BottomTabsBasePresenter::applyTabBarShadow(const CVXShadowOptions& shadow) {
    auto bar = tabBar();
    if (!bar)
        return;
    auto layer = bar->layer();
    // The layer's present value serves as the fallback, so a missing one is written back
    // unchanged: with a radius of 3 on the layer and just an opacity of 0.5 given, the radius
    // stays 3.
    layer->setShadowRadius(
        static_cast<float>(shadow.radius->withDefault(static_cast<double>(layer->shadowRadius()))));
    // A null colour leaves the layer's shadow colour in place instead of clearing it.
    if (auto color = shadow.color->withDefault(nullptr))
        layer->setShadowColor(color->CGColor());
    layer->setShadowOpacity(
        static_cast<float>(shadow.opacity->withDefault(static_cast<double>(layer->shadowOpacity()))));
}
