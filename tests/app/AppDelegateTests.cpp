/*
 * Checks how the app delegate finds its script bundle and how it is tied to the React host. The
 * bundle tests write a small package to a temporary folder, put a PlatformSandbox on it and ask a
 * new delegate for its URL. The host tests use either a fully launched app, whose fixture supplies
 * the delegate and a script console, or a bare host whose start callbacks are called by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppDelegate.h"
#include "app/MultiBundleLoader/MultiBundleLoader.h"
#include "platform/foundation/NSException.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// A throwaway app package: an Info.plist with the given entries, plus placeholder files at the
// given relative paths. The folder lives as long as the object, so it must outlive the sandbox
// placed on it.
class Package {
public:
    Package(const std::string& entries, const std::vector<std::string>& files) {
        std::ofstream(dir.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
            << "</dict></plist>\n";
        for (const auto& file : files) {
            std::filesystem::create_directories(std::filesystem::path(dir.join(file)).parent_path());
            std::ofstream(dir.join(file)) << "// bundle\n";
        }
    }
    TempDirectory dir{"cvx-package"};
};

std::string pathOf(const NSURLPtr& url) {
    return url ? url->path() : "(none)";
}

using LaunchedAppDelegate = LaunchedAppTest<AppDelegate>;

}  // namespace

// The rows fix the search order: main.jsbundle at the package root wins over
// assets/bundles/main.js, and within one folder .jsbundle wins over .js. A missing file, an entry
// point containing "../" and a missing entry point give no URL.
TEST(AppDelegate, TheBundleURLIsTheEntryPointsBundleInThePackage) {
    struct Case {
        const char* entries;
        std::vector<std::string> files;
        const char* expected;  // relative to the package; null: none
    };
    const Case cases[] = {
        {"<key>JsEntryPoint</key><string>index</string>",
         {"assets/bundles/index.js"},
         "assets/bundles/index.js"},
        {"<key>JsEntryPoint</key><string>main</string>",
         {"assets/bundles/main.js", "main.jsbundle"},
         "main.jsbundle"},
        {"<key>JsEntryPoint</key><string>main</string>",
         {"assets/bundles/main.jsbundle", "assets/bundles/main.js"},
         "assets/bundles/main.jsbundle"},
        {"<key>JsEntryPoint</key><string>index</string>", {"assets/bundles/other.js"}, nullptr},
        {"<key>JsEntryPoint</key><string>../index</string>", {"assets/bundles/index.js"}, nullptr},
        {"", {"assets/bundles/index.js"}, nullptr},
    };
    for (const auto& c : cases) {
        Package package(c.entries, c.files);
        PlatformSandbox sandbox(package.dir.path());
        auto delegate = std::make_shared<AppDelegate>();
        auto url = delegate->bundleURL();
        if (!c.expected) {
            EXPECT_EQ(url, nullptr) << c.entries << " → " << pathOf(url);
            continue;
        }
        // Both sides are normalized, so a difference in spelling such as "./" does not fail the
        // comparison.
        auto expected = std::filesystem::path(package.dir.join(c.expected)).lexically_normal();
        EXPECT_EQ(std::filesystem::path(pathOf(url)).lexically_normal(), expected) << c.entries;
        EXPECT_EQ(pathOf(delegate->sourceURLForBridge(nullptr)), pathOf(url));
    }
}

// The base class has no bundle of its own: bundleURL gives null, while sourceURLForBridge throws,
// so a subclass that forgets to override it fails loudly.
TEST(AppDelegate, TheLibraryBaseRefusesToGuessTheBundle) {
    auto base = std::make_shared<CVXAppDelegate>();
    EXPECT_EQ(base->bundleURL(), nullptr);
    try {
        base->sourceURLForBridge(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const NSException& e) {
        EXPECT_EQ(e.reason(), "Subclasses must implement a valid sourceURLForBridge method");
    }
}

// The delegate, Corvex and the bundle loader must agree on one host and its current instance,
// before and after a reload.
TEST_F(LaunchedAppDelegate, TheDelegateKeepsTheHostItStartedAndGivesItsScriptsTheRuntimesModules) {
    auto host = delegate->host();
    ASSERT_TRUE(host);
    EXPECT_EQ(host, Corvex::getHost());
    EXPECT_EQ(host->runtimeDelegate(), delegate);
    EXPECT_EQ(MultiBundleLoader::sharedInstance()->rctInstance(), host->instance());
    // The linking module is no registered class: the delegate answers it by name.
    EXPECT_EQ(script.eval("typeof NativeModules.LinkingManager.getInitialURL"), "function");
    EXPECT_EQ(script.eval("typeof NativeModules.UnknownRuntimeModule"), "undefined");
    for (const char* name : {"Appearance", "LinkingManager"}) {
        auto found = delegate->getModuleClassFromName(name);
        EXPECT_TRUE(found && found->moduleName() == name) << name;
    }
    EXPECT_FALSE(delegate->getModuleClassFromName("UnknownRuntimeModule"));

    // After a reload the module bundles go to the new instance of the same host.
    auto before = host->instance();
    host->reload();
    // The reload finishes later, so the new instance may be compared only after its launch has
    // been seen.
    ASSERT_TRUE(waitForLaunches(1)) << "the fresh instance did not launch";
    EXPECT_EQ(delegate->host(), host);
    EXPECT_NE(host->instance(), before);
    EXPECT_EQ(MultiBundleLoader::sharedInstance()->rctInstance(), host->instance());
}

// Calls the two start callbacks in order: hostDidStart only makes the delegate the host's runtime
// delegate, and host() answers after hostDidInitializeRuntime.
TEST(AppDelegate, TheHostIsKeptWeakly) {
    auto delegate = std::make_shared<AppDelegate>();
    auto host = RCTHost::create([] { return nullptr; });
    delegate->hostDidStart(host);
    EXPECT_EQ(host->runtimeDelegate(), delegate);
    EXPECT_EQ(delegate->host(), nullptr) << "kept before its runtime is made";
    delegate->hostDidInitializeRuntime(host, nullptr);
    EXPECT_EQ(delegate->host(), host);
    std::weak_ptr<RCTHost> weak = host;
    // This was the last strong reference, so the weak pointer expires only if the delegate holds
    // none.
    host.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(delegate->host(), nullptr);
}
