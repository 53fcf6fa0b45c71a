/*
 * Measures the bars in the live UI and packs the heights into script objects. Nothing is cached,
 * so a result describes the moment of the call.
 */
#include "navigation/startup/Constants.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

double Constants::topBarHeight() {
    auto window = UIApplication::sharedApplication()->keyWindow();
    // With no key window a null controller is passed on, which yields 0.
    auto presented = window ? window->topPresentedViewController() : nullptr;
    return LayoutProtocol::getTopBarHeight(presented);
}

double Constants::statusBarHeight() {
    return UIApplication::sharedApplication()->statusBarFrame().size.height;
}

double Constants::bottomTabsHeight() {
    // This starts from the delegate's window, while topBarHeight uses the key window. The two can
    // differ, for example while another window is key.
    auto delegate = UIApplication::sharedApplication()->delegate();
    auto window = delegate ? delegate->window() : nullptr;
    return LayoutProtocol::getBottomTabsHeight(window ? window->rootViewController() : nullptr);
}

ScriptValue Constants::getTurboConstants() {
    // nlohmann keeps object keys sorted; the order of the record is the runtime's concern.
    return {{"topBarHeight", topBarHeight()},
            {"statusBarHeight", statusBarHeight()},
            {"bottomTabsHeight", bottomTabsHeight()},
            {"backButtonId", backButtonId()}};
}

ScriptValue Constants::getConstants() {
    return {{"topBarHeight", topBarHeight()},
            {"statusBarHeight", statusBarHeight()},
            {"bottomTabsHeight", bottomTabsHeight()}};
}
