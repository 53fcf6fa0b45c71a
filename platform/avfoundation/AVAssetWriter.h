#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/AVError.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSObject.h"

enum class AVAssetWriterStatus { Unknown = 0, Writing = 1, Completed = 2, Failed = 3, Cancelled = 4 };

// H.264 (libx264) at an average bit rate, High profile level 4.0. Odd sides are made even
// (the encoder's 4:2:0 pictures need it); frames of any size or pixel format are scaled
// to the output size.
struct AVVideoSettings {
    int width = 0;
    int height = 0;
    long averageBitRate = 0;        // bits per second; 0 leaves the encoder's constant quality
    double expectedFrameRate = 30;  // AVVideoExpectedSourceFrameRateKey: the rate control's frame rate
};
// AAC (FFmpeg's own encoder): any input samples are resampled to the output rate and channels.
struct AVAudioSettings {
    int sampleRate = 44100;
    int channels = 2;
    long bitRate = 128000;
};

class AVAssetWriter;
struct AVPacket;

// One track of the output. Buffers are appended on the input's queue; each is encoded at
// once and its packets go to the file.
class AVAssetWriterInput : public NSObject {
public:
    static std::shared_ptr<AVAssetWriterInput> videoInput(AVVideoSettings settings);
    static std::shared_ptr<AVAssetWriterInput> audioInput(AVAudioSettings settings);
    ~AVAssetWriterInput() override;

    const std::string& mediaType() const { return mediaType_; }
    // Recorded as the track's display matrix.
    void setTransform(const CGAffineTransform& transform) { transform_ = transform; }
    const CGAffineTransform& transform() const { return transform_; }
    // The encoder's output size (sides even).
    int width() const;
    int height() const;

    // Runs `block` on `queue` once the writer is writing; the block appends while the input
    // is ready. Encoding keeps no queue of its own, so the input is ready until it is
    // marked finished or the writer stops.
    void requestMediaDataWhenReadyOnQueue(const dispatch_queue_t& queue, std::function<void()> block);
    bool isReadyForMoreMediaData() const;
    // False when the writer is not writing or encoding or writing failed (the writer's
    // status then says Failed).
    bool appendSampleBuffer(const CMSampleBufferRef& buffer);
    // No more buffers: the encoder is drained into the file.
    void markAsFinished();
    bool isFinished() const { return finished_.load(); }

private:
    friend class AVAssetWriter;
    friend struct CreateAccess;
    explicit AVAssetWriterInput(std::string mediaType);
    bool openEncoder(AVAssetWriter& writer, bool globalHeader, NSErrorPtr* error);
    bool encode(AVFrame* frame);

    struct Encoder;
    std::string mediaType_;
    AVVideoSettings video_;
    AVAudioSettings audio_;
    CGAffineTransform transform_ = CGAffineTransformIdentity;
    std::weak_ptr<AVAssetWriter> writer_;
    std::unique_ptr<Encoder> encoder_;
    std::mutex appendMutex_;
    std::atomic<bool> finished_{false};
    dispatch_queue_t requestQueue_;
    std::function<void()> requestBlock_;
};

// Writes an MP4 or QuickTime file from its inputs (FFmpeg's muxers).
class AVAssetWriter : public NSObject {
public:
    // Nil (and `error` set) when the file type is unknown, the folder does not exist or
    // a file is already there.
    static std::shared_ptr<AVAssetWriter> assetWriterWithPath(const std::string& path,
                                                              const std::string& fileType, NSErrorPtr* error);
    ~AVAssetWriter() override;

    // The index (moov) goes before the media data, so a player can start before the end.
    void setShouldOptimizeForNetworkUse(bool value) { optimizeForNetworkUse_ = value; }
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetworkUse_; }

    bool canAddInput(const std::shared_ptr<AVAssetWriterInput>& input) const;
    void addInput(const std::shared_ptr<AVAssetWriterInput>& input);
    const std::vector<std::shared_ptr<AVAssetWriterInput>>& inputs() const { return inputs_; }

    // Opens the encoders and the file and writes the header; false (status Failed) when
    // one of them cannot be.
    bool startWriting();
    // Buffers are timed from this source time.
    void startSessionAtSourceTime(double seconds) { sessionStart_ = seconds; }
    double sessionStartTime() const { return sessionStart_; }
    // Drains the inputs not yet finished, writes the index and closes the file; the
    // handler runs on a global queue with the status final (Completed or Failed).
    void finishWritingWithCompletionHandler(std::function<void()> handler);
    // Stops writing and removes the partial file (also after a failure); a completed
    // file stays.
    void cancelWriting();

    AVAssetWriterStatus status() const { return status_.load(); }
    NSErrorPtr error() const;
    const std::string& outputPath() const { return path_; }

    // Called by the inputs: one encoded packet of `input` to the file.
    bool writePacket(AVAssetWriterInput& input, AVPacket* packet);
    void fail(const std::string& reason);

private:
    friend struct CreateAccess;
    AVAssetWriter(std::string path, std::string fileType);
    struct Muxer;
    std::string path_;
    std::string fileType_;
    bool optimizeForNetworkUse_ = false;
    double sessionStart_ = 0;
    std::vector<std::shared_ptr<AVAssetWriterInput>> inputs_;
    std::atomic<AVAssetWriterStatus> status_{AVAssetWriterStatus::Unknown};
    std::mutex muxMutex_;
    std::unique_ptr<Muxer> muxer_;
    mutable std::mutex errorMutex_;
    NSErrorPtr error_;
};
