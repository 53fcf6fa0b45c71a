#pragma once

#include "navigation/options/CVXOptions.h"
#include "navigation/options/CVXShadowOptions.h"

// Root key "bottomTabs": the tab bar.
class CVXBottomTabsOptions : public CVXOptionsOf<CVXBottomTabsOptions> {
public:
    std::shared_ptr<Bool> visible;
    // One-shot: consumed by the presenter once it has selected the tab.
    std::shared_ptr<IntNumber> currentTabIndex;
    std::shared_ptr<Bool> drawBehind;
    std::shared_ptr<Bool> animate;
    std::shared_ptr<Color> tabColor;
    std::shared_ptr<Color> selectedTabColor;
    std::shared_ptr<Bool> translucent;
    std::shared_ptr<Bool> hideShadow;
    std::shared_ptr<Color> backgroundColor;
    std::shared_ptr<Number> fontSize;
    std::shared_ptr<Text> testID;
    // One-shot, like currentTabIndex.
    std::shared_ptr<Text> currentTabId;
    std::shared_ptr<Text> barStyle;
    std::shared_ptr<Text> fontFamily;
    std::shared_ptr<Text> titleDisplayMode;
    // "together" 0, "afterInitialTab" 1, "onSwitchToTab" 2.
    std::shared_ptr<BottomTabsAttachMode> tabsAttachMode;
    std::shared_ptr<Color> borderColor;
    std::shared_ptr<Number> borderWidth;
    OptionsPart<CVXShadowOptions> shadow;

    // The values in key order, then the shadow: the order of a merge.
    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXBottomTabsOptions;
        return std::tuple{value("visible", &O::visible),
                          value("currentTabIndex", &O::currentTabIndex),
                          value("drawBehind", &O::drawBehind),
                          value("animate", &O::animate),
                          value("tabColor", &O::tabColor),
                          value("selectedTabColor", &O::selectedTabColor),
                          value("translucent", &O::translucent),
                          value("hideShadow", &O::hideShadow),
                          value("backgroundColor", &O::backgroundColor),
                          value("fontSize", &O::fontSize),
                          value("testID", &O::testID),
                          value("currentTabId", &O::currentTabId, &IdentifierParser::read),
                          value("barStyle", &O::barStyle, &EnumerationTextParser::read),
                          value("fontFamily", &O::fontFamily),
                          value("titleDisplayMode", &O::titleDisplayMode),
                          value("tabsAttachMode", &O::tabsAttachMode),
                          value("borderColor", &O::borderColor),
                          value("borderWidth", &O::borderWidth),
                          sub("shadow", &O::shadow)};
    }

    // Whether screens extend under the tab bar: asked to, a translucent bar, or a hidden
    // one. From system version 26 on, the bar floats over the content, so screens draw
    // behind it unless drawBehind says otherwise.
    bool shouldDrawBehind() const;
};
