/*
 * Runs the document picker as a UI operation and settles the promise with the picked entries.
 */
#include "modules/media/Files/RNSelectFilesViewController.h"
#include "modules/media/RNMediaManagerV2.h"

void RNMediaManagerV2::selectFiles(ScriptMap options, RCTPromiseResolveBlock resolve,
                                   RCTPromiseRejectBlock reject) {
    runUIOperation(reject, [&](UIOperationEnd end, RCTPromiseRejectBlock rejectAndEnd) {
        auto picked = [end, resolve, reject](const ScriptValue& entries) {
            end();
            // An empty array still resolves; just a value that is not an array counts as no
            // success.
            if (entries.is_array())
                resolve(entries);
            else
                reject(RNSelectFilesNotSuccessCode, RNSelectFilesNotSuccessMessage, nullptr);
        };
        return RNSelectFilesViewController::launchFileSelection(*options, picked, rejectAndEnd);
    });
}
