#pragma once

#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// Turns Ogg Opus files into WAV files for the scripts, known to them as "OpusDecode":
//   decodeFromUri(sourcePath, destinationPath) → destinationPath
// Both are file-system paths (a URI with a scheme is not a path and does not open). A
// failed decode rejects with "decode_failed". Decoding runs on the module's own serial
// queue, which it blocks; diagnostics go to the standard error stream.
class OpusDecode : public RCTBridgeModule {
public:
    static constexpr const char* kName = "OpusDecode";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;

    void decodeFromUri(std::string sourcePath, std::string destinationPath, RCTPromiseResolveBlock resolve,
                       RCTPromiseRejectBlock reject);
};
