#include "app/BundleURLProvider.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"

NSURLPtr BundleURLProvider::jsBundleURLForBundleRoot(const std::string& bundleRoot) {
    auto bundle = NSBundle::mainBundle();
    for (const char* folder : {"", "assets/bundles"}) {
        for (const char* type : {"jsbundle", "js"}) {
            if (auto path = bundle->pathForResource(bundleRoot, type, folder))
                return NSURL::fileURLWithPath(*path);
        }
    }
    NSLog("No script bundle named '%s' in the app package %s", bundleRoot.c_str(),
          bundle->bundlePath().c_str());
    return nullptr;
}
