#pragma once

#include <memory>

#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/NSError.h"
#include "platform/quartz/CGImage.h"

// Grabs still frames of an asset's first video track.
class AVAssetImageGenerator {
public:
    explicit AVAssetImageGenerator(AVAssetPtr asset) : asset_(std::move(asset)) {}

    // Turns the frame as the track's transform says (quarter turns and mirrors).
    void setAppliesPreferredTrackTransform(bool value) { appliesPreferredTrackTransform_ = value; }
    // Frames larger than this are scaled down to fit it, keeping their shape (the sides as
    // shown when the transform is applied); zero sides put no limit.
    void setMaximumSize(CGSize size) { maximumSize_ = size; }

    // The first frame shown at or after `seconds` (the last frame when the time is past
    // the end); nullptr (and `error` set) when there is no video or it cannot be decoded.
    CGImageRef copyCGImageAtTime(double seconds, NSErrorPtr* error = nullptr) const;

private:
    AVAssetPtr asset_;
    bool appliesPreferredTrackTransform_ = false;
    CGSize maximumSize_;
};
