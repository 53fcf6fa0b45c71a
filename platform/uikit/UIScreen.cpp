/*
 * Answers the main screen's geometry from the platform settings, read afresh at each call so that
 * nothing is cached here.
 */
#include "platform/uikit/UIScreen.h"

#include "platform/foundation/PlatformSettings.h"

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
    // Made on first use and shared by every caller.
    static const auto screen = std::make_shared<UIScreen>();
    return screen;
}

CGRect UIScreen::bounds() const {
    auto settings = PlatformSettings::current();
    return CGRectMake(0, 0, settings.screenWidth, settings.screenHeight);
}

CGRect UIScreen::nativeBounds() const {
    auto settings = PlatformSettings::current();
    // Points times scale: 390 x 844 at scale 3 gives 1170 x 2532.
    return CGRectMake(0, 0, settings.screenWidth * settings.screenScale,
                      settings.screenHeight * settings.screenScale);
}

CGFloat UIScreen::scale() const {
    return PlatformSettings::current().screenScale;
}

UITraitCollection UIScreen::traitCollection() const {
    return UITraitCollection(UITraitCollection::currentTraitCollection().userInterfaceStyle(), scale());
}
