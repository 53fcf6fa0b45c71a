/*
 * Turns the simulated user's actions into delegate callbacks. Taking a photo and recording a movie
 * pass the same gate, first the screen state and then the offered media types, and deliver through
 * finish(); cancelling checks the screen state alone. Nothing here dismisses the picker, so
 * further actions can succeed until the delegate takes it down.
 */
#include "platform/uikit/UIImagePickerController.h"

#include <algorithm>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSUUID.h"

std::shared_ptr<UIImagePickerController> UIImagePickerController::create() {
    return createShared<UIImagePickerController>();
}

// A presenter alone is not enough: user actions are also refused while the presentation or the
// dismissal is still running.
bool UIImagePickerController::isOnScreen() const {
    return presentingViewController() && !isBeingPresented() && !isBeingDismissed();
}

bool UIImagePickerController::offers(const std::string& mediaType) const {
    return std::find(mediaTypes_.begin(), mediaTypes_.end(), mediaType) != mediaTypes_.end();
}

// The locked pointer keeps the delegate alive during the callback. Without a delegate the media
// goes nowhere, yet the user entry still answers true.
void UIImagePickerController::finish(const UIImagePickerMediaInfo& info) {
    if (auto delegate = this->delegate())
        delegate->imagePickerController(self<UIImagePickerController>(), info);
}

bool UIImagePickerController::userTakesPhoto(const UIImagePtr& image, const ScriptValue& metadata) {
    NSAssertMainThread();
    if (!isOnScreen() || !offers(UIImagePickerMediaTypeImage) || !image)
        return false;
    finish({UIImagePickerMediaTypeImage, image, nullptr, metadata});
    return true;
}

bool UIImagePickerController::userRecordsMovie(const std::string& moviePath) {
    NSAssertMainThread();
    if (!isOnScreen() || !offers(UIImagePickerMediaTypeMovie))
        return false;
    auto files = NSFileManager::defaultManager();
    // A fresh UUID names each recording, so a later movie does not overwrite a file the delegate
    // still uses.
    std::string recorded = NSTemporaryDirectory() + NSUUID::UUID().UUIDString() + ".MOV";
    if (!files->createDirectoryAtPath(NSTemporaryDirectory(), true) ||
        !files->copyItemAtPath(moviePath, recorded))
        return false;
    finish({UIImagePickerMediaTypeMovie, nullptr, NSURL::fileURLWithPath(recorded), nullptr});
    return true;
}

bool UIImagePickerController::userCancels() {
    NSAssertMainThread();
    if (!isOnScreen())
        return false;
    if (auto delegate = this->delegate())
        delegate->imagePickerControllerDidCancel(self<UIImagePickerController>());
    return true;
}
