/*
 * Keeps a capture session's lists of inputs and outputs and its running flag, with one mutex
 * guarding all three. Adding goes through the matching canAdd check first, and a refusal raises
 * NSInvalidArgumentException. A photo output also remembers its session, which is how a second
 * session learns that it is taken.
 */
#include "platform/avfoundation/AVCaptureSession.h"

#include <algorithm>

#include "platform/foundation/NSException.h"

std::shared_ptr<AVCapturePhotoOutput> AVCapturePhotoOutput::create() {
    return createShared<AVCapturePhotoOutput>();
}

std::shared_ptr<AVCaptureSession> AVCaptureSession::create() {
    return createShared<AVCaptureSession>();
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureInput>& input) const {
    std::lock_guard lock(mutex_);
    return input && std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end();
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureInput>& input) {
    // Must run before the lock below: canAddInput takes the same mutex, which is not recursive.
    if (!canAddInput(input))
        NSException::raise(NSInvalidArgumentException, "AVCaptureSession: cannot add the input");
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const {
    if (!output)
        return false;
    if (auto photo = std::dynamic_pointer_cast<AVCapturePhotoOutput>(output)) {
        // The link is weak, so an output whose session is gone can be added elsewhere. One owned
        // by this session passes here and is refused below as a duplicate.
        auto owner = photo->session_.lock();
        if (owner && owner.get() != this)
            return false;
    }
    std::lock_guard lock(mutex_);
    return std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureOutput>& output) {
    if (!canAddOutput(output))
        NSException::raise(NSInvalidArgumentException, "AVCaptureSession: cannot add the output");
    // Records the owner that other sessions' canAddOutput looks for.
    if (auto photo = std::dynamic_pointer_cast<AVCapturePhotoOutput>(output))
        photo->session_ = self<AVCaptureSession>();
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
}

std::vector<std::shared_ptr<AVCaptureInput>> AVCaptureSession::inputs() const {
    // The caller gets a copy, so it can walk the list while another thread adds.
    std::lock_guard lock(mutex_);
    return inputs_;
}

std::vector<std::shared_ptr<AVCaptureOutput>> AVCaptureSession::outputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

void AVCaptureSession::startRunning() {
    std::lock_guard lock(mutex_);
    running_ = true;
}

void AVCaptureSession::stopRunning() {
    std::lock_guard lock(mutex_);
    running_ = false;
}

bool AVCaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}
