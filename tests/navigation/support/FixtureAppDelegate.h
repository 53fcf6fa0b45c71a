#pragma once

// The library's delegate base with the navigation fixture package's bundle, for the tests
// that launch the app (LaunchedApp.h).

#include "navigation/startup/CVXAppDelegate.h"
#include "platform/foundation/NSURL.h"
#include "support/PlatformSandbox.h"

class FixtureAppDelegate : public CVXAppDelegate {
public:
    NSURLPtr bundleURL() override {
        return NSURL::fileURLWithPath(PlatformSandbox::fixtureApp("navigation-app") +
                                      "/assets/bundles/index.js");
    }
};
