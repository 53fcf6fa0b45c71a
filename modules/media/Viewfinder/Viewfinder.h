#pragma once

#include <memory>
#include <mutex>

#include "platform/avfoundation/AVCaptureSession.h"
#include "platform/avfoundation/AVCaptureVideoPreviewLayer.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIView.h"

// A live camera preview ("RNViewfinderView"). Each frame the runtime gives it starts a new
// capture session in place of the last; one preview layer fills the view and shows the
// current session. It only previews: its photo output never takes a picture.
class Viewfinder : public UIView {
public:
    static std::shared_ptr<Viewfinder> create(CGRect frame = CGRectZero);

    void setFrame(CGRect frame) override;

    AVCaptureSessionPtr session() const;
    std::shared_ptr<AVCapturePhotoOutput> photoOutput() const;
    const std::shared_ptr<AVCaptureVideoPreviewLayer>& previewLayer() const { return previewLayer_; }

protected:
    friend struct CreateAccess;
    Viewfinder() = default;

private:
    void setupCamera();

    mutable std::mutex mutex_;  // the session and the output are read from any thread
    AVCaptureSessionPtr session_;
    std::shared_ptr<AVCapturePhotoOutput> photoOutput_ = AVCapturePhotoOutput::create();
    std::shared_ptr<AVCaptureVideoPreviewLayer> previewLayer_;
};

class RNViewfinderViewManager : public RCTViewManager {
public:
    static void registerModule();
    std::shared_ptr<UIView> view() override;
};
