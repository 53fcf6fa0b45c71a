/*
 * Shows live camera video and rebuilds its capture session whenever the view is given a frame.
 * Creating a view sets a frame too, so setupCamera already runs then, with the zero frame if none
 * is passed. It stops the old session, stores the new one under the mutex, points the preview
 * layer at it and then adds input and output before starting. The photo output is one object
 * handed to session after session.
 */
#include "modules/media/Viewfinder/Viewfinder.h"

#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/NSLog.h"

std::shared_ptr<Viewfinder> Viewfinder::create(CGRect frame) {
    auto view = createShared<Viewfinder>();
    view->setFrame(frame);
    return view;
}

AVCaptureSessionPtr Viewfinder::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

std::shared_ptr<AVCapturePhotoOutput> Viewfinder::photoOutput() const {
    std::lock_guard lock(mutex_);
    return photoOutput_;
}

void Viewfinder::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    setupCamera();
}

void Viewfinder::setupCamera() {
    // session() takes the mutex itself and std::mutex is not recursive, so this call has to stay
    // outside the locked block below.
    if (auto running = session())
        running->stopRunning();
    auto session = AVCaptureSession::create();
    session->setSessionPreset(AVCaptureSessionPresetHigh);
    {
        std::lock_guard lock(mutex_);
        session_ = session;
    }
    // One preview layer for the view's life, in the view's own space: the frame given is
    // in the superview's, and a layer per frame would pile up, each holding its session
    // (and so the photo output) alive.
    if (!previewLayer_) {
        previewLayer_ = AVCaptureVideoPreviewLayer::layerWithSession(session);
        previewLayer_->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
        layer()->addSublayer(previewLayer_);
    } else {
        previewLayer_->setSession(session);
    }
    previewLayer_->setFrame(bounds());

    NSErrorPtr error;
    auto input = AVCaptureDeviceInput::deviceInputWithDevice(
        AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo), &error);
    // Without an input the new session stays stored and attached to the layer but is not started.
    if (!input) {
        NSLog("ERROR: trying to open camera: %s", error ? error->localizedDescription().c_str() : "(null)");
        return;
    }
    if (!session->canAddInput(input))
        return;
    session->addInput(input);
    auto output = photoOutput();
    if (!session->canAddOutput(output))
        return;
    session->addOutput(output);
    session->startRunning();
    setClipsToBounds(true);
}

void RNViewfinderViewManager::registerModule() {
    RCTRegisterViewManager<RNViewfinderViewManager>("RNViewfinderViewManager");
}

std::shared_ptr<UIView> RNViewfinderViewManager::view() {
    return Viewfinder::create();
}
