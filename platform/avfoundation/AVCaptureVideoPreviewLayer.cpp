/*
 * Makes a preview layer and moves the caller's session pointer into it, null included.
 */
#include "platform/avfoundation/AVCaptureVideoPreviewLayer.h"

std::shared_ptr<AVCaptureVideoPreviewLayer> AVCaptureVideoPreviewLayer::layerWithSession(
    AVCaptureSessionPtr session) {
    auto layer = std::make_shared<AVCaptureVideoPreviewLayer>();
    layer->setSession(std::move(session));
    return layer;
}
