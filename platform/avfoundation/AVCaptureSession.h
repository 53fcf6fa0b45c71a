#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/avfoundation/AVCaptureDevice.h"

inline const char* const AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline const char* const AVCaptureSessionPresetPhoto = "AVCaptureSessionPresetPhoto";

class AVCaptureSession;

// Takes still photos from the session it is added to.
class AVCapturePhotoOutput : public AVCaptureOutput {
public:
    static std::shared_ptr<AVCapturePhotoOutput> create();

private:
    friend struct CreateAccess;
    friend class AVCaptureSession;
    AVCapturePhotoOutput() = default;
    std::weak_ptr<AVCaptureSession> session_;  // the session it is added to
};

// Runs the flow from its inputs to its outputs and previews. An input or output belongs
// to one session at a time: another session cannot add it while its session lives.
class AVCaptureSession : public NSObject {
public:
    static std::shared_ptr<AVCaptureSession> create();

    const std::string& sessionPreset() const { return preset_; }
    void setSessionPreset(const std::string& preset) { preset_ = preset; }

    bool canAddInput(const std::shared_ptr<AVCaptureInput>& input) const;
    void addInput(const std::shared_ptr<AVCaptureInput>& input);
    bool canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<AVCaptureOutput>& output);
    std::vector<std::shared_ptr<AVCaptureInput>> inputs() const;
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

private:
    friend struct CreateAccess;
    AVCaptureSession() = default;

    mutable std::mutex mutex_;
    std::string preset_ = AVCaptureSessionPresetHigh;
    std::vector<std::shared_ptr<AVCaptureInput>> inputs_;
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs_;
    bool running_ = false;
};

using AVCaptureSessionPtr = std::shared_ptr<AVCaptureSession>;
