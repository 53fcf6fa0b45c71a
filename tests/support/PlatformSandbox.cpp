/*
 * Points the shared platform settings at a temporary container root and a chosen bundle, then
 * restores them.
 */
#include "support/PlatformSandbox.h"

PlatformSandbox::PlatformSandbox(const std::string& mainBundlePath)
    : root_("cvx-sandbox"), previous_(PlatformSettings::current()) {
    PlatformSettings::update([&](PlatformSettings& settings) {
        settings.containerRoot = root_.path();
        settings.mainBundlePath = mainBundlePath;
    });
}

PlatformSandbox::~PlatformSandbox() {
    // Runs before root_ is destroyed, so the settings stop naming the folder before its removal.
    PlatformSettings::update([&](PlatformSettings& settings) { settings = previous_; });
}

std::string PlatformSandbox::fixtureApp(const std::string& name) {
    return std::string(CVX_FIXTURES_DIR) + "/apps/" + name;
}
