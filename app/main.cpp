#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/runtime/RCTHost.h"

namespace {
constexpr const char* defaultAppPackage = "examples/demo";

// What the demo bundle asks the native side: the app's name and identifier.
class RCTDemoInfo : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& e) override { e.method("appInfo", &RCTDemoInfo::appInfo); }
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void appInfo(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
        auto bundle = NSBundle::mainBundle();
        resolve({{"name", bundle->stringForInfoDictionaryKey("CFBundleDisplayName").value_or("")},
                 {"bundleIdentifier", bundle->bundleIdentifier().value_or("")}});
    }
};

void printUsage(const char* program) {
    std::fprintf(stderr, "usage: %s [APP_DIR]\n  APP_DIR  an app package folder with an Info.plist (default: %s)\n",
                 program, defaultAppPackage);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        printUsage(argv[0]);
        return 2;
    }
    std::string appDir = argc == 2 ? argv[1] : defaultAppPackage;
    std::error_code error;
    if (!std::filesystem::is_directory(appDir, error)) {
        std::fprintf(stderr, "corvex-app: %s is not an app package folder\n", appDir.c_str());
        return 1;
    }
    std::string bundlePath = std::filesystem::absolute(appDir, error).lexically_normal().string();
    PlatformSettings::update([&](PlatformSettings& settings) { settings.mainBundlePath = bundlePath; });

    auto bundle = NSBundle::mainBundle();
    std::string name = bundle->stringForInfoDictionaryKey("CFBundleDisplayName")
                           .value_or(bundle->stringForInfoDictionaryKey("CFBundleName").value_or("(unnamed)"));
    std::printf("App: %s\n", name.c_str());
    std::printf("Bundle identifier: %s\n", bundle->bundleIdentifier().value_or("(none)").c_str());
    std::printf("Package: %s\n", bundlePath.c_str());
    std::fflush(stdout);

    // The script runtime on the package's main bundle; the loop runs until the scripts are done.
    auto mainBundleURL = bundle->URLForResource("index", "js", "assets/bundles");
    if (!mainBundleURL) {
        std::fprintf(stderr, "corvex-app: no assets/bundles/index.js in %s\n", bundlePath.c_str());
    }
    auto host = RCTHost::create([mainBundleURL] { return mainBundleURL; });
    host->addModuleClass(RCTModuleClassOf<RCTDemoInfo>("RCTDemoInfo"));
    host->start();

    NSRunLoop::mainRunLoop().run();
    host->invalidate();
    return 0;
}
