#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/AppPackageCheck.h"
#include "app/AppShell.h"
#include "app/ModuleCatalog.h"
#include "app/RunLog.h"
#include "app/StandInUser.h"
#include "navigation/startup/CVXSplashScreenViewController.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTRootViewFactory.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"

namespace {
constexpr const char* defaultAppPackage = "examples/demo";
constexpr int kFailureExitCode = 1;
constexpr int kUsageExitCode = 2;

void printUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s [--log FILE] [APP_DIR] [-Key value ...]\n"
                 "       %s --modules [APP_DIR]\n"
                 "  APP_DIR     an app folder: Info.plist, assets/bundles/<entry point>.js (default: %s)\n"
                 "  --log FILE  where the system log goes (\"-\": standard error; default: the app's\n"
                 "              Library/Logs/corvex-app.log); warnings and errors also go to standard error\n"
                 "  -Key value  a user default for this run, as on the phone: -AppleLocale sv_SE\n"
                 "              -AppleLanguages \"(sv, en)\" run the app in another locale\n"
                 "  --modules   lists the native modules the app's scripts can reach, and exits\n",
                 program, program, defaultAppPackage);
}

struct Arguments {
    std::string appDir = defaultAppPackage;
    std::string logPath;  // empty: the default file
    bool help = false;
    bool listModules = false;
    bool valid = true;
};

Arguments parseArguments(int argc, char** argv) {
    Arguments arguments;
    bool haveAppDir = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            arguments.help = true;
        } else if (argument == "--modules") {
            arguments.listModules = true;
        } else if (argument == "--log" && i + 1 < argc) {
            arguments.logPath = argv[++i];
        } else if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-' && i + 1 < argc) {
            ++i;  // "-Key value": a user default of the run, which the platform reads itself
        } else if (argument.rfind("-", 0) == 0 || haveAppDir) {
            arguments.valid = false;
        } else {
            arguments.appDir = argument;
            haveAppDir = true;
        }
    }
    return arguments;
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

// Whether the scripts ever replaced the launch screen with a root of their own.
bool rootWasSet(AppDelegate& delegate) {
    auto window = delegate.window();
    auto root = window ? window->rootViewController() : nullptr;
    return root && !std::dynamic_pointer_cast<CVXSplashScreenViewController>(root);
}

// The modules are registered as the application launches; the scripts are not run.
int listModules() {
    RunLog::open(RunLog::defaultPath());
    AppShell::registerModule();
    auto application = UIApplication::sharedApplication();
    auto delegate = std::make_shared<AppDelegate>();
    application->setDelegate(delegate);
    application->launchWithOptions();
    // Modules are made to read their method tables; what one prints as it is made (the
    // shared storage writes its own lines to standard output) is not part of the list.
    std::fflush(stdout);
    int listing = ::dup(STDOUT_FILENO);
    int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0)
        ::dup2(quiet, STDOUT_FILENO);
    std::string catalog = ModuleCatalog::markdown();
    std::fflush(stdout);
    if (listing >= 0)
        ::dup2(listing, STDOUT_FILENO);
    for (int fd : {listing, quiet}) {
        if (fd >= 0)
            ::close(fd);
    }
    std::fputs(catalog.c_str(), stdout);
    if (auto host = delegate->host())
        host->invalidate();
    RunLog::close();
    return 0;
}

}  // namespace

// The application entry: the app package is the main bundle; the application launches
// with AppDelegate and the main run loop runs until the scripts finish (AppShell.finish),
// a script error goes uncaught, or nothing is left to do.
int main(int argc, char** argv) {
    NSProcessInfo::processInfo()->setArguments(std::vector<std::string>(argv, argv + argc));
    auto arguments = parseArguments(argc, argv);
    if (arguments.help) {
        printUsage(stdout, argv[0]);
        return 0;
    }
    if (!arguments.valid) {
        printUsage(stderr, argv[0]);
        return kUsageExitCode;
    }
    std::error_code error;
    std::string bundlePath = std::filesystem::absolute(arguments.appDir, error).lexically_normal().string();
    if (bundlePath.size() > 1 && bundlePath.back() == '/')
        bundlePath.pop_back();
    PlatformSettings::update([&](PlatformSettings& settings) { settings.mainBundlePath = bundlePath; });
    if (auto problem = AppPackageCheck::problem()) {
        std::fprintf(stderr, "corvex-app: %s\n", problem->c_str());
        return kFailureExitCode;
    }

    auto bundle = NSBundle::mainBundle();
    std::string name =
        bundle->stringForInfoDictionaryKey("CFBundleDisplayName")
            .value_or(bundle->stringForInfoDictionaryKey("CFBundleName").value_or("(unnamed)"));
    if (arguments.listModules)
        return listModules();
    std::string logPath = arguments.logPath.empty() ? RunLog::defaultPath() : arguments.logPath;
    if (auto failure = RunLog::open(logPath); !failure.empty()) {
        std::fprintf(stderr, "corvex-app: cannot write the log to %s: %s\n", logPath.c_str(),
                     failure.c_str());
        return kFailureExitCode;
    }
    RunLog::setEchoesProblems(logPath != "-");
    std::printf("App: %s\n", name.c_str());
    std::printf("Bundle identifier: %s\n", bundle->bundleIdentifier().value_or("(none)").c_str());
    std::printf("Package: %s\n", bundlePath.c_str());
    std::printf("Log: %s\n", logPath == "-" ? "standard error" : logPath.c_str());
    std::fflush(stdout);
    for (const auto& problem : StandInUser::applySettingsOfBundle(*bundle))
        std::fprintf(stderr, "corvex-app: the stand-in user's settings: %s\n", problem.c_str());

    AppShell::registerModule();
    // A main bundle that does not load (unreadable, a syntax error, a throw at its top
    // level) leaves the app nothing to run: the run ends as a failure, saying why. So does
    // a script error that nothing caught: what follows it would run on a broken state.
    int failureObserver = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(&failureObserver, RCTJavaScriptDidFailToLoadNotification, nullptr,
                       [](const NSNotification& n) {
                           std::fprintf(stderr, "corvex-app: the script bundle did not load: %s\n",
                                        n.userInfo.value("error", std::string("no reason given")).c_str());
                           AppShell::endRun(kFailureExitCode);
                       });
    center.addObserver(&failureObserver, RCTJavaScriptDidReportUncaughtErrorNotification, nullptr,
                       [](const NSNotification& n) {
                           if (AppShell::exitCode())
                               return;
                           std::string place = n.userInfo.value("sourceURL", std::string());
                           int line = n.userInfo.value("line", 0);
                           if (!place.empty() && line > 0)
                               place += ":" + std::to_string(line);
                           std::fprintf(stderr,
                                        "corvex-app: the run ends on a script error nothing caught%s%s: %s\n",
                                        place.empty() ? "" : " at ", place.c_str(),
                                        n.userInfo.value("message", std::string()).c_str());
                           AppShell::endRun(kFailureExitCode);
                       });
    auto application = UIApplication::sharedApplication();
    auto delegate = std::make_shared<AppDelegate>();
    application->setDelegate(delegate);
    application->launchWithOptions();
    printLaunch(*delegate, bundlePath);

    NSRunLoop::mainRunLoop().run();

    center.removeObserver(&failureObserver);
    auto code = AppShell::exitCode();
    if (!code && !rootWasSet(*delegate)) {
        std::fprintf(stderr,
                     "corvex-app: the scripts never set a root, so the window still shows the launch screen; "
                     "call setRoot of NativeModules.CVXTurboModule once the CVX.AppLaunched event arrives "
                     "(docs/writing-an-app.md)\n");
        code = kFailureExitCode;
    } else if (!code) {
        std::printf("\nThe app has nothing left to do.\n");
    }
    std::fflush(stdout);
    // The script thread ends before the process tears its globals down.
    if (auto host = delegate->host())
        host->invalidate();
    // So do the threads of the URL sessions that are ending (libcurl and its TLS library
    // clean up at exit).
    NSURLSession::waitForEndingSessions();
    RunLog::close();
    return code.value_or(0);
}
