/*
 * Hands out the one back camera and wraps it in a session input when the authorization status
 * allows it. That status is one value for the whole process, kept behind a mutex so that one
 * thread can set it while another reads it.
 */
#include "platform/avfoundation/AVCaptureDevice.h"

#include <mutex>

#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/AVAssetReader.h"

namespace {

std::mutex captureAuthorizationMutex;
AVAuthorizationStatus captureAuthorization = AVAuthorizationStatus::Authorized;

}  // namespace

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(const std::string& mediaType) {
    if (mediaType != AVMediaTypeVideo)
        return nullptr;
    return createShared<AVCaptureDevice>("com.camera.back-wide");
}

// The media type is not looked at: one status answers for every type.
AVAuthorizationStatus AVCaptureDevice::authorizationStatusForMediaType(const std::string&) {
    std::lock_guard lock(captureAuthorizationMutex);
    return captureAuthorization;
}

void AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus status) {
    std::lock_guard lock(captureAuthorizationMutex);
    captureAuthorization = status;
}

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(
    const AVCaptureDevicePtr& device, NSErrorPtr* error) {
    // Checked before the permission, so a null device reports -11814 even when access is denied
    // too.
    if (!device) {
        if (error)
            *error = AVFoundationError(-11814, "Cannot Record");
        return nullptr;
    }
    // NotDetermined and Restricted are refused just as Denied is.
    if (AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo) !=
        AVAuthorizationStatus::Authorized) {
        if (error)
            *error = AVFoundationError(-11852, "Cannot use Back Camera");
        return nullptr;
    }
    return createShared<AVCaptureDeviceInput>(device);
}
