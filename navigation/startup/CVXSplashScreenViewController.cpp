/*
 * Finds something to show as the window's root at launch and falls through a chain of sources. A
 * storyboard named in the Info.plist comes first, then an image named for the screen's height,
 * then one named for height and scale. If all of them fail no controller is made, and the window
 * is left as it was. The status bar answers are read from the Info.plist at each call.
 */
#include "navigation/startup/CVXSplashScreenViewController.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Drops the extension only when the last dot belongs to the file name.
// "Base.lproj/Launch.storyboard" gives "Base.lproj/Launch", while "Base.lproj/Launch" stays whole
// because its dot comes before the slash. A name whose only dot is its first character is kept
// too.
std::string withoutExtension(const std::string& name) {
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

// The initial controller of the launch storyboard, or null when the package has none.
UIViewControllerPtr launchStoryboardController(const std::string& storyboardName) {
    auto name = withoutExtension(storyboardName);
    if (!NSBundle::mainBundle()->pathForResource(name, "storyboard")) {
        NSLog("Launch storyboard '%s' not found in the app package", name.c_str());
        return nullptr;
    }
    auto initial = std::make_shared<UIViewController>();
    initial->setTitle(name);
    return initial;
}

}  // namespace

std::string CVXSplashScreenViewController::defaultImageName(double h) {
    if (h == 568)
        return "Default-568h";
    if (h == 667)
        return "Default-667h";
    if (h == 736)
        return "Default-736h";
    if (h == 812)
        return "Default-812h";
    return "Default";
}

std::string CVXSplashScreenViewController::launchImageName(double h, double scale) {
    // Only the base name differs at 480: no branch below matches that height, so "LaunchImage-700"
    // is returned without a suffix.
    std::string name = h == 480 ? "LaunchImage-700" : "LaunchImage";
    if (h == 568)
        return name + "-700-568h";
    if (h == 667)
        return name + "-800-667h";
    if (h == 736)
        return name + "-800-Portrait-736h";
    if (h == 812)
        return name + "-1100-Portrait-2436h";
    if (h == 375)
        return name + "-1100-Landscape-2436h";
    if (h == 828)
        return name + "-1200-Portrait-1792h";
    // Two screens share this height, and the scale tells them apart: 896 points at scale 2 are
    // 1792 pixels, and at scale 3 they are 2688.
    if (h == 896)
        return name + (scale == 2 ? "-1200-Portrait-1792h" : "-1200-Portrait-2688h");
    return name;
}

std::shared_ptr<CVXSplashScreenViewController> CVXSplashScreenViewController::getSplashScreenVC() {
    auto bundle = NSBundle::mainBundle();
    if (auto storyboard = bundle->stringForInfoDictionaryKey("UILaunchStoryboardName")) {
        if (auto initial = launchStoryboardController(*storyboard)) {
            auto splash = std::make_shared<CVXSplashScreenViewController>();
            splash->addChildViewController(initial);
            // The containment order matters: the child is added first, then its view, and only
            // then is it told that the move is done.
            splash->view()->addSubview(initial->view());
            initial->didMoveToParentViewController(splash);
            return splash;
        }
    }
    auto screen = UIScreen::mainScreen();
    const double h = screen->bounds().size.height;
    auto image = UIImage::imageNamed(defaultImageName(h));
    if (!image)
        image = UIImage::imageNamed(launchImageName(h, screen->scale()));
    if (!image)
        return nullptr;
    auto splash = std::make_shared<CVXSplashScreenViewController>();
    auto imageView = UIImageView::createWithImage(image);
    imageView->setFrame(screen->bounds());
    splash->setView(imageView);
    return splash;
}

void CVXSplashScreenViewController::showOnWindow(const std::shared_ptr<UIWindow>& window) {
    auto splash = window ? getSplashScreenVC() : nullptr;
    if (!splash)
        return;
    window->setRootViewController(splash);
    window->makeKeyAndVisible();
}

UIStatusBarStyle CVXSplashScreenViewController::preferredStatusBarStyle() const {
    auto style = NSBundle::mainBundle()->stringForInfoDictionaryKey("UIStatusBarStyle");
    // A missing key compares unequal to both names and so ends in the default style.
    if (style == "UIStatusBarStyleLightContent")
        return UIStatusBarStyle::LightContent;
    if (style == "UIStatusBarStyleDarkContent")
        return UIStatusBarStyle::DarkContent;
    return UIStatusBarStyle::Default;
}

bool CVXSplashScreenViewController::prefersStatusBarHidden() const {
    return NSBundle::mainBundle()->boolForInfoDictionaryKey("UIStatusBarHidden").value_or(false);
}
