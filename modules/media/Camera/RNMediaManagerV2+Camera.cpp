/*
 * Runs the camera screen as a UI operation and hands the script the new asset as a dictionary,
 * looked up by its local identifier.
 */
#include "modules/media/Camera/RNCameraViewController.h"
#include "modules/media/RNMediaManagerV2.h"

void RNMediaManagerV2::launchCamera(ScriptMap options, RCTPromiseResolveBlock resolve,
                                    RCTPromiseRejectBlock reject) {
    runUIOperation(reject, [&](UIOperationEnd end, RCTPromiseRejectBlock rejectAndEnd) {
        // Calls end() itself, so it settles through the plain reject; an identifier the library
        // can't find rejects.
        auto saved = [end, resolve, reject](const std::string& localIdentifier) {
            auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({localIdentifier});
            end();
            if (assets.empty())
                reject(RNLaunchCameraNotSuccessCode, RNLaunchCameraNotSuccessMessage, nullptr);
            else
                resolve(assetToDictionary(*assets.front()));
        };
        return RNCameraViewController::launchCamera(*options, saved, rejectAndEnd);
    });
}
