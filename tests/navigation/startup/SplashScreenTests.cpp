/*
 * Checks how a splash screen is chosen and shown, and when the root animator reports completion.
 * The splash tests that need an app write a temporary package, make it the main bundle through a
 * PlatformSandbox, then ask CVXSplashScreenViewController for a controller or have it fill a
 * window. The package and the screen size must be in place before that call, because the choice is
 * made from both. The animator test needs no package and moves the manual clock itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "navigation/animations/CVXSetRootAnimator.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

// An app package with the Info.plist entries and the files given.
class Package {
public:
    // The entries go into the dictionary as they are, so a caller passes whole key and value
    // elements; an empty string leaves the dictionary empty.
    Package(const std::string& plistEntries, const std::vector<std::string>& files) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a sandbox reads it.
        std::ofstream(dir.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << plistEntries
            << "</dict></plist>\n";
        const auto image = PlatformSandbox::fixtureApp("navigation-app") + "/assets/LaunchImage.png";
        for (const auto& file : files) {
            // Makes folders such as assets/ for a nested name. For a file at the top the parent is
            // the package directory, which already exists, and the call changes nothing.
            std::filesystem::create_directories(std::filesystem::path(dir.join(file)).parent_path());
            if (file.ends_with(".png"))
                std::filesystem::copy_file(image, dir.join(file));
            else
                std::ofstream(dir.join(file)) << "launch screen\n";
        }
    }
    // Initialised before the constructor body runs, which already writes into it.
    TempDirectory dir{"cvx-package"};
};

// Changes height and scale only; the other settings keep their values.
void setScreen(double height, double scale) {
    PlatformSettings::update([&](PlatformSettings& settings) {
        settings.screenHeight = height;
        settings.screenScale = scale;
    });
}

}  // namespace

// The first name depends on the height alone, the second on height and scale. The large screens
// carry their pixel height: 896 points give 1792h at scale 2 and 2688h at scale 3.
TEST(SplashScreen, LaunchImageNamesFollowTheScreenHeight) {
    struct Case {
        double height;
        double scale;
        const char* first;
        const char* second;
    };
    // Heights must match exactly: 667.5 is not taken for 667 and ends at the plain names. A height
    // can also be known to one scheme only, as 480 is, with "Default" but "LaunchImage-700".
    const Case cases[] = {
        {568, 2, "Default-568h", "LaunchImage-700-568h"},
        {667, 2, "Default-667h", "LaunchImage-800-667h"},
        {736, 3, "Default-736h", "LaunchImage-800-Portrait-736h"},
        {812, 3, "Default-812h", "LaunchImage-1100-Portrait-2436h"},
        {375, 3, "Default", "LaunchImage-1100-Landscape-2436h"},
        {828, 2, "Default", "LaunchImage-1200-Portrait-1792h"},
        {896, 2, "Default", "LaunchImage-1200-Portrait-1792h"},
        {896, 3, "Default", "LaunchImage-1200-Portrait-2688h"},
        {480, 2, "Default", "LaunchImage-700"},
        {844, 3, "Default", "LaunchImage"},
        {667.5, 2, "Default", "LaunchImage"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CVXSplashScreenViewController::defaultImageName(c.height), c.first) << c.height;
        EXPECT_EQ(CVXSplashScreenViewController::launchImageName(c.height, c.scale), c.second)
            << c.height << " @" << c.scale;
    }
}

// Only the two names computed for the screen are tried, the Default one first. At 667 a lone
// Default.png is therefore no match, since the names are Default-667h and LaunchImage-800-667h,
// while at 844 the same file is found.
TEST(SplashScreen, ShowsTheFirstLaunchImageThatExistsElseNothing) {
    struct Case {
        double height;
        std::vector<std::string> files;
        const char* shown;  // null: no splash
    };
    // The second row also shows that an image inside assets/ is found, and that the unsuffixed
    // Default.png beside it does not win.
    const Case cases[] = {
        {667, {"Default-667h.png", "LaunchImage-800-667h.png"}, "Default-667h"},
        {667, {"assets/LaunchImage-800-667h.png", "Default.png"}, "LaunchImage-800-667h"},
        {844, {"Default.png"}, "Default"},
        {667, {"Default.png"}, nullptr},
        {480, {"LaunchImage.png"}, nullptr},
        {480, {"LaunchImage-700.png"}, "LaunchImage-700"},
    };
    for (const auto& c : cases) {
        // Declared before the sandbox and so destroyed after it: the directory outlives the
        // sandbox that points at it.
        Package package("", c.files);
        PlatformSandbox sandbox(package.dir.path());
        setScreen(c.height, 2);
        auto splash = CVXSplashScreenViewController::getSplashScreenVC();
        if (!c.shown) {
            EXPECT_EQ(splash, nullptr) << c.height;
            continue;
        }
        // A fatal check, because the pointer is dereferenced below; a failure here also ends the
        // remaining cases.
        ASSERT_TRUE(splash) << c.height << " " << c.shown;
        auto imageView = std::dynamic_pointer_cast<UIImageView>(splash->view());
        ASSERT_TRUE(imageView);
        ASSERT_TRUE(imageView->image());
        // The image is named without folder or extension, so assets/LaunchImage-800-667h.png is
        // expected as LaunchImage-800-667h.
        EXPECT_EQ(imageView->image()->name(), c.shown);
    }
}

// Default.png is in the package as well, so a controller with a child proves that the storyboard
// was preferred over an image.
TEST(SplashScreen, ALaunchStoryboardComesFirstAndIsNamedWithoutItsExtension) {
    Package package("<key>UILaunchStoryboardName</key><string>Launch.storyboard</string>",
                    {"Launch.storyboard", "Default.png"});
    PlatformSandbox sandbox(package.dir.path());
    auto splash = CVXSplashScreenViewController::getSplashScreenVC();
    ASSERT_TRUE(splash);
    // Checked fatally before the first child is indexed.
    ASSERT_EQ(splash->childViewControllers().size(), 1u);
    auto initial = splash->childViewControllers()[0];
    EXPECT_EQ(initial->title(), "Launch");
    // Containment has to cover the views too: the child's view sits directly in the splash view.
    EXPECT_EQ(initial->view()->superview(), splash->view());

    // Named but missing: the launch images stand in.
    Package missing("<key>UILaunchStoryboardName</key><string>Gone</string>", {"Default.png"});
    // The first sandbox is still alive here; the newer one decides the main bundle from now on and
    // is destroyed first.
    PlatformSandbox other(missing.dir.path());
    auto fallback = CVXSplashScreenViewController::getSplashScreenVC();
    ASSERT_TRUE(fallback);
    // A storyboard splash would have one child controller, so an empty list means the image was
    // used.
    EXPECT_TRUE(fallback->childViewControllers().empty());
}

TEST(SplashScreen, StatusBarFollowsTheInfoPlist) {
    struct Case {
        const char* entries;
        UIStatusBarStyle style;
        bool hidden;
    };
    // The style has to be spelled as the full constant: "lightContent" in the last row is not
    // recognised and gives the default style. Missing entries give the default style and a visible
    // bar.
    const Case cases[] = {
        {"", UIStatusBarStyle::Default, false},
        {"<key>UIStatusBarStyle</key><string>UIStatusBarStyleLightContent</string>",
         UIStatusBarStyle::LightContent, false},
        {"<key>UIStatusBarStyle</key><string>UIStatusBarStyleDarkContent</string><key>UIStatusBarHidden</"
         "key><true/>",
         UIStatusBarStyle::DarkContent, true},
        {"<key>UIStatusBarStyle</key><string>lightContent</string>", UIStatusBarStyle::Default, false},
    };
    for (const auto& c : cases) {
        // An image is always supplied, since without a splash there would be no controller to ask
        // for its status bar.
        Package package(c.entries, {"Default.png"});
        PlatformSandbox sandbox(package.dir.path());
        setScreen(852, 3);
        auto splash = CVXSplashScreenViewController::getSplashScreenVC();
        ASSERT_TRUE(splash);
        EXPECT_EQ(splash->preferredStatusBarStyle(), c.style) << c.entries;
        EXPECT_EQ(splash->prefersStatusBarHidden(), c.hidden) << c.entries;
    }
}

TEST(SplashScreen, ShowsOnTheWindowGivenAndLeavesItAloneWithoutALaunchImage) {
    struct Case {
        std::vector<std::string> files;
        bool shown;
    };
    // With no launch image the new window must stay as it was created: hidden, not key and without
    // a splash as its root.
    const Case cases[] = {{{"Default.png"}, true}, {{}, false}};
    for (const auto& c : cases) {
        Package package("", c.files);
        PlatformSandbox sandbox(package.dir.path());
        setScreen(844, 3);
        auto window = UIWindow::create();
        CVXSplashScreenViewController::showOnWindow(window);
        EXPECT_EQ(
            std::dynamic_pointer_cast<CVXSplashScreenViewController>(window->rootViewController()) != nullptr,
            c.shown);
        EXPECT_EQ(window->isKeyWindow(), c.shown);
        EXPECT_EQ(window->isHidden(), !c.shown);
    }
}

TEST(SetRootAnimator, CrossDissolvesForTheDurationOrCompletesAtOnce) {
    auto window = UIWindow::create();
    window->setRootViewController(std::make_shared<UIViewController>());
    window->makeKeyAndVisible();
    CVXSetRootAnimator animator;

    int completed = 0;
    // The count is read right after the call, with no run of the loop between, so the completion
    // has to be synchronous.
    animator.animate(window, 0, [&] { ++completed; });
    EXPECT_EQ(completed, 1) << "no duration: completes before animate returns";
    // A negative duration with no completion must simply return; nothing may call the null
    // function.
    animator.animate(window, -1, nullptr);

    animator.animate(window, 0.3, [&] { ++completed; });
    // Queued work runs before the clock moves, so anything the animation put on the main loop has
    // started.
    NSRunLoop::mainRunLoop().runPending();
    // Stops 0.01 short of the 0.3 duration; the next step brings the total to 0.31, past its end.
    PlatformClock::advance(0.29);
    EXPECT_EQ(completed, 1);
    PlatformClock::advance(0.02);
    NSRunLoop::mainRunLoop().runPending();
    // One completion from the immediate call and one from this animation, so neither ran twice.
    EXPECT_EQ(completed, 2);
}
