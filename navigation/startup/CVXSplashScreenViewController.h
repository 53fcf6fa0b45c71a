#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIViewController.h"

class UIWindow;

// The launch screen that stands as the window's root until the scripts set one: the
// launch storyboard the Info.plist names ("UILaunchStoryboardName"), else a launch image
// chosen by the screen's height. The status bar follows "UIStatusBarStyle" and
// "UIStatusBarHidden".
//
// This platform has no storyboard format: a launch storyboard is a file named
// <name>.storyboard in the app package, shown as a plain controller titled with the
// name. When the file is missing the launch images are tried instead.
class CVXSplashScreenViewController : public UIViewController {
public:
    // A new splash controller, or null when neither a launch storyboard nor a launch
    // image is found.
    static std::shared_ptr<CVXSplashScreenViewController> getSplashScreenVC();
    // Makes a new splash controller (when there is one) the root of the window and shows
    // the window.
    static void showOnWindow(const std::shared_ptr<UIWindow>& window);

    // The launch image names tried for a screen height and scale, in order.
    static std::string defaultImageName(double screenHeight);
    static std::string launchImageName(double screenHeight, double screenScale);

    UIStatusBarStyle preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override;
};
