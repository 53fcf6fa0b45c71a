#pragma once

#include <atomic>
#include <memory>

#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/AVAssetReader.h"
#include "platform/avfoundation/AVAssetWriter.h"

// One track being re-encoded: where its buffers come from and go, and how far it got
// (written on its own queue, read by the progress timer on the main queue).
class RNCompressionTrackInfo {
public:
    static std::shared_ptr<RNCompressionTrackInfo> infoWithTrack(
        AVAssetTrack track, std::shared_ptr<AVAssetReaderTrackOutput> readerOutput,
        std::shared_ptr<AVAssetWriterInput> writerInput) {
        auto info = std::make_shared<RNCompressionTrackInfo>();
        info->track = std::move(track);
        info->readerOutput = std::move(readerOutput);
        info->writerInput = std::move(writerInput);
        return info;
    }

    AVAssetTrack track;
    std::shared_ptr<AVAssetReaderTrackOutput> readerOutput;
    std::shared_ptr<AVAssetWriterInput> writerInput;
    std::atomic<float> progress{0};
};
