#pragma once

#include "navigation/options/CVXAnimationsOptions.h"
#include "navigation/options/CVXBottomTabOptions.h"
#include "navigation/options/CVXBottomTabsOptions.h"
#include "navigation/options/CVXLayoutOptions.h"
#include "navigation/options/CVXModalOptions.h"
#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXOverlayOptions.h"
#include "navigation/options/CVXPreviewOptions.h"
#include "navigation/options/CVXScrollEdgeEffectOptions.h"
#include "navigation/options/CVXSideMenuOptions.h"
#include "navigation/options/CVXSplitViewOptions.h"
#include "navigation/options/CVXStatusBarOptions.h"
#include "navigation/options/CVXTopBarOptions.h"
#include "navigation/options/CVXTopTabsOptions.h"
#include "navigation/options/DeprecationOptions.h"
#include "navigation/options/WindowOptions.h"

// The options tree of one layout node or command. Every sub-object exists at every
// depth once built; trees share value objects, raws and lists by reference, so that a
// one-shot value consumed through one tree is consumed in every tree holding it.
class CVXNavigationOptions : public CVXOptionsOf<CVXNavigationOptions> {
public:
    std::shared_ptr<CVXTopBarOptions> topBar;
    std::shared_ptr<CVXBottomTabsOptions> bottomTabs;
    std::shared_ptr<CVXBottomTabOptions> bottomTab;
    std::shared_ptr<CVXTopTabsOptions> topTabs;
    std::shared_ptr<CVXTopTabOptions> topTab;
    std::shared_ptr<CVXSideMenuOptions> sideMenu;
    std::shared_ptr<CVXSplitViewOptions> splitView;
    std::shared_ptr<CVXAnimationsOptions> animations;
    std::shared_ptr<CVXScrollEdgeEffectOptions> scrollEdgeEffect;
    std::shared_ptr<CVXOverlayOptions> overlay;
    std::shared_ptr<CVXStatusBarOptions> statusBar;
    std::shared_ptr<CVXPreviewOptions> preview;
    std::shared_ptr<CVXLayoutOptions> layout;
    std::shared_ptr<CVXModalOptions> modal;
    std::shared_ptr<DeprecationOptions> deprecations;
    std::shared_ptr<WindowOptions> window;

    std::shared_ptr<Bool> popGesture;
    std::shared_ptr<Bool> navigationButtonEventOnSwipeBack;
    std::shared_ptr<Image> backgroundImage;
    std::shared_ptr<Image> rootBackgroundImage;
    std::shared_ptr<Text> modalPresentationStyle;
    std::shared_ptr<Text> modalTransitionStyle;

    // Sub-objects first, in key order, then the root values: a merge goes in this order.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXNavigationOptions;
        return std::tuple{sub("topBar", &O::topBar),
                          sub("bottomTabs", &O::bottomTabs),
                          sub("bottomTab", &O::bottomTab),
                          sub("topTabs", &O::topTabs),
                          sub("topTab", &O::topTab),
                          sub("sideMenu", &O::sideMenu),
                          sub("splitView", &O::splitView),
                          sub("overlay", &O::overlay),
                          sub("animations", &O::animations),
                          sub("statusBar", &O::statusBar),
                          sub("preview", &O::preview),
                          sub("layout", &O::layout),
                          sub("modal", &O::modal),
                          sub("deprecations", &O::deprecations),
                          sub("window", &O::window),
                          sub("scrollEdgeEffect", &O::scrollEdgeEffect),
                          value("popGesture", &O::popGesture),
                          value("navigationButtonEventOnSwipeBack", &O::navigationButtonEventOnSwipeBack),
                          value("backgroundImage", &O::backgroundImage),
                          value("rootBackgroundImage", &O::rootBackgroundImage),
                          value("modalPresentationStyle", &O::modalPresentationStyle, &EnumerationTextParser::read),
                          value("modalTransitionStyle", &O::modalTransitionStyle, &EnumerationTextParser::read)};
    }

    static std::shared_ptr<CVXNavigationOptions> emptyOptions() { return create(); }

    // A new tree: new sub-objects at every depth that merged the receiver's (so values
    // consumed by now are left out of them), and the root values by reference.
    std::shared_ptr<CVXNavigationOptions> copy() const { return sharedCopy(); }

    // The receiver completed with the defaults: a copy of the defaults merged with the
    // receiver, whose values win. No defaults answers the receiver itself.
    std::shared_ptr<CVXNavigationOptions> withDefault(const std::shared_ptr<CVXNavigationOptions>& defaults) {
        if (!defaults)
            return self<CVXNavigationOptions>();
        return defaults->copy()->mergeOptions(self<CVXNavigationOptions>());
    }
};
