/*
 * Builds a small app package, places bundle copies in its packaged, downloaded and developer
 * folders, lets MultiBundleLoader load them into a script host and compares what ran. Each bundle
 * adds itself to a global array, which therefore shows the chosen copies and their order. Files
 * have to be in place before load(), which makes the host on first use and waits until evaluation
 * settles. The loader is shared by the whole process while packages, sandboxes and hosts belong to
 * one app, so its loaded flag has to be cleared between them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/MultiBundleLoader/MultiBundleLoader.h"
#include "app/support/BundleSigning.h"
#include "modules/support/ModuleHost.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTHost.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

enum class BundleLoaderPlace { Packaged, Downloaded, Developer };
// Matters for downloaded copies only: add() writes packaged and developer files without a
// signature, whatever is set here. Tampered means that a signature is there but was made over
// other content.
enum class BundleLoaderSigning { Signed, Unsigned, Tampered };

struct BundleLoaderFile {
    BundleLoaderPlace place;
    std::string name;
    BundleLoaderSigning signing = BundleLoaderSigning::Signed;
    bool throws = false;
    // Signed under this name by the maker, then renamed to `name` (with its signature).
    std::string signedAs = {};
};

// An app package with packaged bundles, a sandbox whose Documents/bundles (and its dev
// folder) hold downloaded and developer copies, and a script host to load them into.
// Each bundle records "<place>:<file name>" in globalThis.__loaded when it runs.
class BundleLoaderApp {
public:
    // These become Info.plist entries that steer the loader: a .dev identifier or the internal
    // flag opens the developer folder, and without the key no download is accepted.
    struct Settings {
        std::string bundleIdentifier = "com.example.app";
        bool internal = false;
        bool withKey = true;
    };

    // Writes the package first and makes the sandbox last, because the sandbox is given the
    // package's path. The key and the package folder already exist when the body runs, since they
    // are members with their own initializers.
    explicit BundleLoaderApp(const Settings& settings) {
        std::string entries =
            "<key>CFBundleIdentifier</key><string>" + settings.bundleIdentifier + "</string>";
        if (settings.internal)
            entries += "<key>IsInternal</key><true/>";
        if (settings.withKey)
            entries += "<key>BundleSigningPublicKey</key><string>" + key.publicKeyBase64() + "</string>";
        std::ofstream(package.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
            << "</dict></plist>\n";
        std::filesystem::create_directories(package.join("assets/bundles"));
        sandbox = std::make_unique<PlatformSandbox>(package.path());
    }

    std::string folder(BundleLoaderPlace place) const {
        switch (place) {
            case BundleLoaderPlace::Packaged:
                return package.join("assets/bundles");
            case BundleLoaderPlace::Downloaded:
                return MultiBundleLoader::downloadedBundlesDirPath();
            case BundleLoaderPlace::Developer:
                return MultiBundleLoader::downloadedBundlesDirPath() + "/dev";
        }
        return {};
    }

    static std::string placeName(BundleLoaderPlace place) {
        switch (place) {
            case BundleLoaderPlace::Packaged:
                return "packaged";
            case BundleLoaderPlace::Downloaded:
                return "downloaded";
            case BundleLoaderPlace::Developer:
                return "developer";
        }
        return {};
    }

    // Writes a bundle and, for a downloaded one, its signature. Signing comes first, over the text
    // and name the maker signed; the final name and content are set afterwards. The difference
    // between the two steps is what makes a copy renamed or tampered.
    std::string add(const BundleLoaderFile& file) {
        std::string dir = folder(file.place);
        std::filesystem::create_directories(dir);
        // The name is recorded before a possible throw, so a broken bundle still shows in the list
        // ahead of its fallback. dump() turns the text into a quoted script string.
        std::string source = "(globalThis.__loaded = globalThis.__loaded || []).push(" +
                             ScriptValue(placeName(file.place) + ":" + file.name).dump() + ");\n";
        if (file.throws)
            source += "throw new Error('broken bundle');\n";
        std::string path = dir + "/" + file.name;
        if (file.place == BundleLoaderPlace::Downloaded && file.signing != BundleLoaderSigning::Unsigned) {
            std::string signedPath = dir + "/" + (file.signedAs.empty() ? file.name : file.signedAs);
            // A tampered copy is signed with an extra comment line that the last write below
            // drops, so its signature belongs to other bytes. A signed copy gets the same bytes
            // twice and stays valid.
            std::ofstream(signedPath)
                << (file.signing == BundleLoaderSigning::Tampered ? source + "// more\n" : source);
            EXPECT_TRUE(key.sign(signedPath)) << signedPath;
            if (signedPath != path) {
                std::filesystem::rename(signedPath, path);
                std::filesystem::rename(signedPath + ".sig", path + ".sig");
            }
        }
        std::ofstream(path) << source;
        return path;
    }

    // Loads into a fresh instance and answers what ran, in order, once every evaluation
    // (fallbacks included) is done. The loader is the process's: a load of an earlier
    // test counts as this runtime's unless it is told of a reload.
    ScriptValue load(bool afterAReload = true) {
        if (!host)
            host = std::make_unique<ModuleHost>();
        // Without this step the loader's flag stays as it is, which lets a test see whether a
        // second load is skipped.
        if (afterAReload)
            MultiBundleLoader::sharedInstance()->didReceiveReloadCommand();
        MultiBundleLoader::sharedInstance()->setupWithInstance(host->host()->instance());
        return loaded();
    }
    ScriptValue loaded() {
        // Evaluating a trivial script waits for the scripts queued before it, and the main loop
        // then handles what they left there. The second round does the same for work queued by the
        // first, such as the packaged copy that follows a download that threw.
        host->evaluate("0");
        NSRunLoop::mainRunLoop().runUntilIdle();
        host->evaluate("0");
        NSRunLoop::mainRunLoop().runUntilIdle();
        return host->evaluate("globalThis.__loaded || []");
    }

    // The order counts: members are destroyed from last to first, so the script host goes before
    // the sandbox, and the sandbox before the package folder.
    BundleSigningKey key;
    TempDirectory package{"cvx-bundles-app"};
    std::unique_ptr<PlatformSandbox> sandbox;
    std::unique_ptr<ModuleHost> host;
};

using P = BundleLoaderPlace;
using S = BundleLoaderSigning;

}  // namespace

// Each case has an app of its own and lists the copies that should run, in order. A download
// replaces the packaged copy only if its name is well formed, the package ships its module, both
// have a version, its own is higher and its signature matches. A developer copy, where the build
// allows one, needs neither a higher version nor a signature: 0.0.1 wins over a packaged 1.2.3 and
// a downloaded 9.0.0.
TEST(MultiBundleLoader, ChoosesOneCopyPerPackagedModule) {
    struct Case {
        const char* what;
        BundleLoaderApp::Settings settings;
        std::vector<BundleLoaderFile> files;
        std::vector<std::string> expected;
        const char* logged = nullptr;
    };
    // Versions compare number by number: 1.10.0 is above 1.2.3 because 10 is greater than 2,
    // although as text "1.10.0" sorts first.
    const std::string packaged = "feature@1.2.3@index.bundle";
    const BundleLoaderApp::Settings production;
    const BundleLoaderApp::Settings devIdentifier{"com.example.app.dev"};
    const BundleLoaderApp::Settings internal{"com.example.app", true};
    const BundleLoaderApp::Settings keyless{"com.example.app", false, false};
    const Case cases[] = {
        {"packaged only", production, {{P::Packaged, packaged}}, {"packaged:" + packaged}},
        {"newer signed download (1.10.0 > 1.2.3)",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@1.10.0@index.bundle"}},
         {"downloaded:feature@1.10.0@index.bundle"}},
        {"same version",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@1.2.3@index.bundle"}},
         {"packaged:" + packaged}},
        {"older download",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@1.1.9@index.bundle"}},
         {"packaged:" + packaged}},
        {"unsigned newer download",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@2.0.0@index.bundle", S::Unsigned}},
         {"packaged:" + packaged},
         "it has no signature"},
        {"tampered newer download",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@2.0.0@index.bundle", S::Tampered}},
         {"packaged:" + packaged},
         "the signature does not match the bundle and its name"},
        {"a signed old version renamed to a higher one",
         production,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@99.0.0@index.bundle", S::Signed, false, "feature@1.0.0@index.bundle"}},
         {"packaged:" + packaged},
         "the signature does not match the bundle and its name"},
        {"a bundle signed for another module",
         production,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@2.0.0@index.bundle", S::Signed, false, "other@2.0.0@index.bundle"}},
         {"packaged:" + packaged},
         "the signature does not match the bundle and its name"},
        {"the highest of two signed downloads, whatever the listing order",
         production,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@1.9.0@index.bundle"},
          {P::Downloaded, "feature@1.10.0@index.bundle"}},
         {"downloaded:feature@1.10.0@index.bundle"}},
        {"the highest download that verifies",
         production,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@1.9.0@index.bundle"},
          {P::Downloaded, "feature@1.10.0@index.bundle", S::Tampered}},
         {"downloaded:feature@1.9.0@index.bundle"},
         "the downloaded copy feature@1.10.0@index.bundle is not used"},
        {"a partial download beside a complete one",
         production,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@1.5.0@index.bundle"},
          {P::Downloaded, "feature@2.0.0@index.bundle.part", S::Unsigned}},
         {"downloaded:feature@1.5.0@index.bundle"}},
        {"names that are not exactly <module>@<version>@index.bundle",
         production,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@2.0.0@index.bundle.bak", S::Unsigned},
          {P::Downloaded, "feature@2.0@index.bundle", S::Unsigned},
          {P::Downloaded, "feature@2.0.0@main.bundle", S::Unsigned},
          {P::Downloaded, "feature@2.0.0-beta@index.bundle", S::Unsigned}},
         {"packaged:" + packaged}},
        {"no key in the package",
         keyless,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@2.0.0@index.bundle"}},
         {"packaged:" + packaged},
         "carries no signing key"},
        {"download without a version",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@index.bundle", S::Unsigned}},
         {"packaged:" + packaged}},
        {"packaged without a version",
         production,
         {{P::Packaged, "feature.bundle"}, {P::Downloaded, "feature@9.0.0@index.bundle"}},
         {"packaged:feature.bundle"}},
        {"download of a module the package does not ship",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "other@9.0.0@index.bundle"}},
         {"packaged:" + packaged}},
        {"developer copy in a production build",
         production,
         {{P::Packaged, packaged}, {P::Developer, "feature@0.0.1@index.bundle"}},
         {"packaged:" + packaged}},
        {"developer copy with a .dev identifier",
         devIdentifier,
         {{P::Packaged, packaged},
          {P::Downloaded, "feature@9.0.0@index.bundle"},
          {P::Developer, "feature@0.0.1@index.bundle"}},
         {"developer:feature@0.0.1@index.bundle"}},
        {"developer copy in an internal build",
         internal,
         {{P::Packaged, packaged}, {P::Developer, "feature@0.0.1@index.bundle"}},
         {"developer:feature@0.0.1@index.bundle"}},
        {"developer copy of a module the package does not ship",
         devIdentifier,
         {{P::Packaged, packaged}, {P::Developer, "other@1.0.0@index.bundle"}},
         {"packaged:" + packaged}},
        {"newer signed download that throws",
         production,
         {{P::Packaged, packaged}, {P::Downloaded, "feature@2.0.0@index.bundle", S::Signed, true}},
         {"downloaded:feature@2.0.0@index.bundle", "packaged:" + packaged},
         "it threw while it was evaluated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BundleLoaderApp app(c.settings);
        for (const auto& file : c.files) app.add(file);
        // Capture has to begin before load(), since the loader explains a rejected copy while it
        // chooses.
        NSLogCapture log;
        auto loaded = app.load();
        EXPECT_EQ(loaded, ScriptValue(c.expected));
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << "no log line saying: " << c.logged;
    }
}

// The link carries the name its bundle was signed under, a higher version than the packaged one
// and a signature beside it, so being a link is the one reason left to refuse it.
TEST(MultiBundleLoader, ADownloadThatIsNotAPlainFileInItsFolderNeverRuns) {
    BundleLoaderApp app({});
    app.add({P::Packaged, "feature@1.0.0@index.bundle"});
    // A correctly signed bundle outside the downloads folder, reached through a link.
    TempDirectory outside{"cvx-outside"};
    std::string outsideSource = "(globalThis.__loaded = globalThis.__loaded || []).push('outside');\n";
    std::string outsideBundle = outside.join("feature@2.0.0@index.bundle");
    std::ofstream(outsideBundle) << outsideSource;
    ASSERT_TRUE(app.key.sign(outsideBundle));
    std::string downloads = MultiBundleLoader::downloadedBundlesDirPath();
    std::filesystem::create_directories(downloads);
    std::filesystem::create_symlink(outsideBundle, downloads + "/feature@2.0.0@index.bundle");
    std::filesystem::rename(outsideBundle + ".sig", downloads + "/feature@2.0.0@index.bundle.sig");

    NSLogCapture log;
    EXPECT_EQ(app.load(), ScriptValue({"packaged:feature@1.0.0@index.bundle"}));
    EXPECT_TRUE(log.contains("it is not a regular file"));
}

// Covers each level that can be redirected: Documents, the bundles folder in it and the dev folder
// below that. The bundle itself stays a regular file, so the loader has to look at the folders on
// the way to it.
TEST(MultiBundleLoader, FoldersReachedThroughALinkAreNotLookedIn) {
    struct Case {
        const char* what;
        BundleLoaderPlace place;
        std::string linkedFolder;  // under the app's Documents
    };
    const Case cases[] = {
        {"the downloads folder", P::Downloaded, "bundles"},
        {"the developer folder", P::Developer, "bundles/dev"},
        {"the documents folder", P::Downloaded, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An internal build, because otherwise the developer folder is not consulted and its case
        // would not reach the link check.
        BundleLoaderApp app({"com.example.app", true});
        app.add({P::Packaged, "feature@1.0.0@index.bundle"});
        // A signed, newer copy in place; then its folder (or one above it) moved out of the
        // container and linked back in.
        app.add({c.place, "feature@2.0.0@index.bundle"});
        namespace fs = std::filesystem;
        fs::path documents = fs::path(MultiBundleLoader::downloadedBundlesDirPath()).parent_path();
        // The empty name needs its own branch: joining an empty path adds a trailing separator,
        // and a link cannot be created at such a path.
        fs::path linked = c.linkedFolder.empty() ? documents : documents / c.linkedFolder;
        TempDirectory outside{"cvx-outside"};
        fs::rename(linked, fs::path(outside.path()) / "moved");
        fs::create_symlink(fs::path(outside.path()) / "moved", linked);
        // exists() follows links, so this proves that the newer copy can still be reached by its
        // old path and that the packaged result comes from a refusal.
        ASSERT_TRUE(fs::exists(app.folder(c.place) + "/feature@2.0.0@index.bundle"));

        NSLogCapture log;
        EXPECT_EQ(app.load(), ScriptValue({"packaged:feature@1.0.0@index.bundle"}));
        EXPECT_TRUE(log.contains("a folder on its way is a link"));
    }
}

TEST(MultiBundleLoader, LoadsOncePerLoadOfTheRuntimeAndAgainAfterAReload) {
    BundleLoaderApp app({});
    app.add({P::Packaged, "feature@1.0.0@index.bundle"});
    app.add({P::Packaged, "settings@1.0.0@index.bundle"});
    auto loader = MultiBundleLoader::sharedInstance();
    ScriptValue both = {"packaged:feature@1.0.0@index.bundle", "packaged:settings@1.0.0@index.bundle"};
    EXPECT_EQ(app.load(), both);
    EXPECT_TRUE(loader->jsLoaded());

    // A second bundle-loaded notification without a reload schedules nothing.
    NSLogCapture log;
    // The script globals are still the same, so a second evaluation would show as four entries
    // instead of two.
    EXPECT_EQ(app.load(false), both);
    EXPECT_TRUE(log.contains("MultiBundleLoader: Skipping bundle loading - already loaded"));

    // A reload clears the flag through the runtime's reload listeners; a download placed
    // meanwhile takes effect in the fresh instance.
    app.add({P::Downloaded, "feature@1.1.0@index.bundle"});
    // Taken before the reload, so that the wait can tell the new instance from the old one.
    auto before = app.host->host()->instance();
    app.host->host()->reload();
    EXPECT_FALSE(loader->jsLoaded());
    EXPECT_TRUE(TestHost::waitForLoad(app.host->host(), before));
    // Passes false because the reload itself must have cleared the flag. The new instance has
    // globals of its own, so the list holds this load's two entries and nothing from before.
    EXPECT_EQ(app.load(false),
              ScriptValue({"downloaded:feature@1.1.0@index.bundle", "packaged:settings@1.0.0@index.bundle"}));
    EXPECT_EQ(loader->chosenCopies().at("feature"), MultiBundleLoader::Copy::Downloaded);
}

TEST(MultiBundleLoader, NamesSplitAtTheAtSigns) {
    struct Case {
        const char* name;
        const char* module;
        const char* version;
    };
    const Case cases[] = {
        {"feature@1.2.3@index.bundle", "feature", "1.2.3"},
        {"feature@index.bundle", "feature", ""},
        {"feature.bundle", "feature", ""},
        {"feature@1.2.3@index@extra.js", "feature", "1.2.3"},
        {"feature", "feature", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultiBundleLoader::extractCoreModuleName(c.name), c.module) << c.name;
        EXPECT_EQ(MultiBundleLoader::extractVersion(c.name), c.version) << c.name;
    }
    // Extensions match without regard to case, the input order is kept, and w.txt is dropped.
    EXPECT_EQ(MultiBundleLoader::getAvailableBundles({"/a/x.bundle", "/a/y.JSBUNDLE", "/a/z.js", "/a/w.txt"}),
              (std::vector<std::string>{"/a/x.bundle", "/a/y.JSBUNDLE", "/a/z.js"}));
}
