#pragma once

#include <memory>
#include <string>

#include "platform/avfoundation/AVCaptureSession.h"
#include "platform/quartz/CALayer.h"

inline const char* const AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
inline const char* const AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline const char* const AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

// Shows what a session's camera sees (headless: it keeps the session, which it holds
// strongly, and how the picture fills the layer).
class AVCaptureVideoPreviewLayer : public CALayer {
public:
    static std::shared_ptr<AVCaptureVideoPreviewLayer> layerWithSession(AVCaptureSessionPtr session);

    const AVCaptureSessionPtr& session() const { return session_; }
    void setSession(AVCaptureSessionPtr session) { session_ = std::move(session); }
    const std::string& videoGravity() const { return videoGravity_; }
    void setVideoGravity(const std::string& gravity) { videoGravity_ = gravity; }

private:
    AVCaptureSessionPtr session_;
    std::string videoGravity_ = AVLayerVideoGravityResizeAspect;
};
