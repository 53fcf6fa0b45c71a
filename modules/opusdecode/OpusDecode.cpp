/*
 * Offers the Opus decoder to scripts as a promise: both paths are checked, decodeOpus runs to its
 * end, and the promise is settled once on whichever path is taken.
 */
#include "modules/opusdecode/OpusDecode.h"

#include "modules/opusdecode/decodeOpus.h"
#include "platform/foundation/NSFileSystemRepresentation.h"

RCT_EXPORT_MODULE(OpusDecode);

void OpusDecode::registerModule() {
    RCTRegisterModule<OpusDecode>(kName);
}

void OpusDecode::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("decodeFromUri", &OpusDecode::decodeFromUri);
}

void OpusDecode::decodeFromUri(std::string sourcePath, std::string destinationPath,
                               RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    // The source is checked first, so it is the one named when both are bad.
    for (const auto* path : {&sourcePath, &destinationPath}) {
        if (!hasFileSystemRepresentation(*path)) {
            reject("invalid_path", "Not a file path: '" + *path + "'", nullptr);
            return;
        }
    }
    // The rejection carries just the two paths; the cause appears in the decoder's diagnostics.
    if (decodeOpus(sourcePath.c_str(), destinationPath.c_str()) != 0) {
        reject("decode_failed", "Could not decode '" + sourcePath + "' to '" + destinationPath + "'",
               nullptr);
        return;
    }
    resolve(destinationPath);
}
