#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppShell.h"
#include "app/StandInUser.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTRootViewFactory.h"
#include "platform/uikit/UIApplication.h"

namespace {
constexpr const char* defaultAppPackage = "examples/demo";
constexpr int kFailureExitCode = 1;

void printUsage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [APP_DIR] [-Key value ...]\n"
                 "  APP_DIR     an app package folder with an Info.plist (default: %s)\n"
                 "  -Key value  a user default for this run, as on the phone: -AppleLocale sv_SE\n"
                 "              -AppleLanguages \"(sv, en)\" run the app in another locale\n",
                 program, defaultAppPackage);
}
// The start-up as it ran: the main bundle, then the launch's steps in order.
void printLaunch(AppDelegate& delegate, const std::string& bundlePath) {
    auto url = delegate.bundleURL();
    std::string main = url ? url->path() : "(none)";
    if (main.rfind(bundlePath + "/", 0) == 0)
        main = main.substr(bundlePath.size() + 1);
    std::printf("Main bundle: %s\nLaunch order:\n", main.c_str());
    int number = 1;
    for (const auto& step : delegate.launchSteps()) std::printf("  %2d. %s\n", number++, step.c_str());
    std::fflush(stdout);
}

}  // namespace

// The application entry: the app package is the main bundle; the application launches
// with AppDelegate and the main run loop runs until the scripts finish (AppShell.finish)
// or nothing is left to do.
int main(int argc, char** argv) {
    NSProcessInfo::processInfo()->setArguments(std::vector<std::string>(argv, argv + argc));
    // "-Key value" pairs are the run's user defaults (the platform reads them from the
    // process's arguments); what is left names the app package.
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-' && i + 1 < argc) {
            ++i;
            continue;
        }
        positional.push_back(argument);
    }
    if (positional.size() > 1 ||
        (positional.size() == 1 && (positional[0] == "-h" || positional[0] == "--help"))) {
        printUsage(argv[0]);
        return 2;
    }
    std::string appDir = positional.empty() ? defaultAppPackage : positional[0];
    std::error_code error;
    if (!std::filesystem::is_directory(appDir, error)) {
        std::fprintf(stderr, "corvex-app: %s is not an app package folder\n", appDir.c_str());
        return kFailureExitCode;
    }
    std::string bundlePath = std::filesystem::absolute(appDir, error).lexically_normal().string();
    PlatformSettings::update([&](PlatformSettings& settings) { settings.mainBundlePath = bundlePath; });

    auto bundle = NSBundle::mainBundle();
    std::string name =
        bundle->stringForInfoDictionaryKey("CFBundleDisplayName")
            .value_or(bundle->stringForInfoDictionaryKey("CFBundleName").value_or("(unnamed)"));
    std::printf("App: %s\n", name.c_str());
    std::printf("Bundle identifier: %s\n", bundle->bundleIdentifier().value_or("(none)").c_str());
    std::printf("Package: %s\n", bundlePath.c_str());
    std::fflush(stdout);
    for (const auto& problem : StandInUser::applySettingsOfBundle(*bundle))
        std::fprintf(stderr, "corvex-app: the stand-in user's settings: %s\n", problem.c_str());

    AppShell::registerModule();
    // A main bundle that does not load (unreadable, a syntax error, a throw at its top
    // level) leaves the app nothing to run: the run ends as a failure, saying why.
    int bundleFailureObserver = 0;
    NSNotificationCenter::defaultCenter().addObserver(
        &bundleFailureObserver, RCTJavaScriptDidFailToLoadNotification, nullptr, [](const NSNotification& n) {
            std::fprintf(stderr, "corvex-app: the script bundle did not load: %s\n",
                         n.userInfo.value("error", std::string("no reason given")).c_str());
            AppShell::endRun(kFailureExitCode);
        });
    auto application = UIApplication::sharedApplication();
    auto delegate = std::make_shared<AppDelegate>();
    application->setDelegate(delegate);
    application->launchWithOptions();
    printLaunch(*delegate, bundlePath);

    NSRunLoop::mainRunLoop().run();

    NSNotificationCenter::defaultCenter().removeObserver(&bundleFailureObserver);
    auto code = AppShell::exitCode();
    if (!code)
        std::printf("\nThe app has nothing left to do.\n");
    std::fflush(stdout);
    // The script thread ends before the process tears its globals down.
    if (auto host = delegate->host())
        host->invalidate();
    return code.value_or(0);
}
