#pragma once

#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

enum class AVAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The device's camera. There is one back camera; the user's answer to the camera
// permission prompt is device state that tests set (authorized by default).
class AVCaptureDevice : public NSObject {
public:
    // The camera for AVMediaTypeVideo; nil for other media types.
    static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);
    static AVAuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
    static void setAuthorizationStatus(AVAuthorizationStatus status);

    const std::string& uniqueID() const { return uniqueID_; }

private:
    friend struct CreateAccess;
    explicit AVCaptureDevice(std::string uniqueID) : uniqueID_(std::move(uniqueID)) {}
    std::string uniqueID_;
};

using AVCaptureDevicePtr = std::shared_ptr<AVCaptureDevice>;

// What a session reads from: a device. Inputs and outputs belong to one session at a time.
class AVCaptureInput : public NSObject {};
class AVCaptureOutput : public NSObject {};

class AVCaptureDeviceInput : public AVCaptureInput {
public:
    // Nil (and AVFoundationErrorDomain -11852) when the user has not allowed the camera,
    // or no device is given.
    static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const AVCaptureDevicePtr& device,
                                                                       NSErrorPtr* error);
    const AVCaptureDevicePtr& device() const { return device_; }

private:
    friend struct CreateAccess;
    explicit AVCaptureDeviceInput(AVCaptureDevicePtr device) : device_(std::move(device)) {}
    AVCaptureDevicePtr device_;
};
