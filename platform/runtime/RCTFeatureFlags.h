#pragma once

#include <map>
#include <string>

// Named on/off switches of the runtime, process-wide. A switch never set reads as off.
inline const char* const RCTFeatureNewArchitecture = "newArchitecture";
inline const char* const RCTFeatureTurboModuleInterop = "turboModuleInterop";
inline const char* const RCTFeatureTurboModuleInteropBridgeProxy = "turboModuleInteropBridgeProxy";
inline const char* const RCTFeatureBridgeless = "bridgeless";

class RCTFeatureFlags {
public:
    static void setEnabled(const std::string& name, bool enabled);
    static bool isEnabled(const std::string& name);
    // Sets every switch of the map.
    static void applyOverrides(const std::map<std::string, bool>& overrides);
    // The switch set for running without the older bridge.
    static std::map<std::string, bool> bridgelessOverrides();
    static std::map<std::string, bool> all();
    // Everything off again (tests).
    static void reset();
};
