/*
 * Runs one photo-editing session as a UI operation and translates its outcome for the script: the
 * local identifier the session hands back is looked up in the photo library, and the asset found
 * becomes the dictionary the promise resolves with.
 */
#include "modules/media/Edit/RNPhotoEditorViewController.h"
#include "modules/media/RNMediaManagerV2.h"

void RNMediaManagerV2::editWithPhotoSDK(ScriptMap item, RCTPromiseResolveBlock resolve,
                                        RCTPromiseRejectBlock reject) {
    runUIOperation(reject, [&](UIOperationEnd end, RCTPromiseRejectBlock rejectAndEnd) {
        auto saved = [end, resolve, reject](const std::optional<std::string>& localIdentifier) {
            auto assets = localIdentifier ? PHAsset::fetchAssetsWithLocalIdentifiers({*localIdentifier})
                                          : std::vector<PHAssetPtr>();
            // Ended by hand because this callback settles through the plain `reject`; a launch or
            // editor failure goes through `rejectAndEnd` instead.
            end();
            if (!localIdentifier)
                reject("EditNotSuccess", "Editing was not successful", nullptr);
            else if (assets.empty())
                reject("NoEdits", "There was no edits", nullptr);
            else
                resolve(assetToDictionary(*assets.front()));
        };
        return RNPhotoEditorViewController::launchAssetEditing(*item, saved, rejectAndEnd);
    });
}

void RNMediaManagerV2::editWithPhotoSDKSupports(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    resolve(true);
}
