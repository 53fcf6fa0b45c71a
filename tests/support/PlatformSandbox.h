#pragma once

#include <string>

#include "platform/foundation/PlatformSettings.h"
#include "support/TempDirectory.h"

// For its lifetime: the container root (app and app-group containers, user defaults) is a
// fresh temporary folder and the main bundle is the given app package (none by default).
// The settings in force before are put back afterwards.
class PlatformSandbox {
public:
    explicit PlatformSandbox(const std::string& mainBundlePath = {});
    ~PlatformSandbox();
    PlatformSandbox(const PlatformSandbox&) = delete;
    PlatformSandbox& operator=(const PlatformSandbox&) = delete;

    const std::string& containerRoot() const { return root_.path(); }
    // tests/fixtures/apps/<name>
    static std::string fixtureApp(const std::string& name);

private:
    TempDirectory root_;
    PlatformSettings previous_;
};
