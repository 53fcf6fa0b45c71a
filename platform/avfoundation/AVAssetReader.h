#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/AVError.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/foundation/NSObject.h"

enum class AVAssetReaderStatus { Unknown = 0, Reading = 1, Completed = 2, Failed = 3, Cancelled = 4 };

// What a track output hands out. Audio always comes as decoded linear PCM; video as
// 32-bit ARGB (kCVPixelFormatType_32ARGB) or, with `decodedPixelFormat`, as the decoder
// gives it (no conversion: the export session's fast path).
struct AVAssetReaderOutputSettings {
    bool decodedPixelFormat = false;
};

class AVAssetReader;

// Decodes one track, one sample buffer at a time, on whatever thread asks. Each output
// reads the file through a demuxer of its own, so the outputs of one reader can be
// pulled on different threads.
class AVAssetReaderTrackOutput : public NSObject {
public:
    static std::shared_ptr<AVAssetReaderTrackOutput> create(const AVAssetTrack& track,
                                                            AVAssetReaderOutputSettings settings = {});
    ~AVAssetReaderTrackOutput() override;

    const AVAssetTrack& track() const { return track_; }
    // The next buffer; nullptr at the end of the track, after a cancel, or when reading
    // failed (the reader's status then says Failed).
    CMSampleBufferRef copyNextSampleBuffer();

private:
    friend class AVAssetReader;
    friend struct CreateAccess;
    AVAssetReaderTrackOutput(AVAssetTrack track, AVAssetReaderOutputSettings settings);
    bool open(const std::string& path, NSErrorPtr* error);

    struct Decoder;
    AVAssetTrack track_;
    AVAssetReaderOutputSettings settings_;
    std::weak_ptr<AVAssetReader> reader_;
    std::unique_ptr<Decoder> decoder_;
};

// Reads the tracks of an asset through the outputs added to it.
class AVAssetReader : public NSObject {
public:
    // Nil (and `error` set) when the asset cannot be read.
    static std::shared_ptr<AVAssetReader> assetReaderWithAsset(const AVAssetPtr& asset, NSErrorPtr* error);

    bool canAddOutput(const std::shared_ptr<AVAssetReaderTrackOutput>& output) const;
    void addOutput(const std::shared_ptr<AVAssetReaderTrackOutput>& output);
    const std::vector<std::shared_ptr<AVAssetReaderTrackOutput>>& outputs() const { return outputs_; }

    // Opens every output; false (status Failed) when one cannot be opened.
    bool startReading();
    void cancelReading();
    AVAssetReaderStatus status() const { return status_.load(); }
    NSErrorPtr error() const;

    // Called by the outputs.
    void outputDidFail(const std::string& reason);
    void outputDidFinish();

private:
    friend struct CreateAccess;
    explicit AVAssetReader(AVAssetPtr asset) : asset_(std::move(asset)) {}
    AVAssetPtr asset_;
    std::vector<std::shared_ptr<AVAssetReaderTrackOutput>> outputs_;
    std::atomic<AVAssetReaderStatus> status_{AVAssetReaderStatus::Unknown};
    std::atomic<size_t> finishedOutputs_{0};
    mutable std::mutex errorMutex_;
    NSErrorPtr error_;
};
