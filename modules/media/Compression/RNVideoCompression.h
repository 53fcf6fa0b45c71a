#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "modules/media/Compression/RNCompressionTrackInfo.h"
#include "platform/avfoundation/AVAssetExportSession.h"
#include "platform/foundation/NSTimer.h"
#include "platform/photos/PHImageManager.h"
#include "platform/runtime/RCTEventEmitter.h"

// One "compressVideo" job: loads the source, tries the export preset named by the
// quality's id, and otherwise (or when the export fails) re-encodes track by track with
// the quality's bit rates and resolution. Progress goes out every 0.2 s on the clock as
// "compressionProgressUpdated". The promise settles exactly once: with the result, with
// a rejection ("CompressVideoNotSuccess"), or with null when the job is stopped. A job
// that does not end with its result leaves no output folder behind, whatever the timing.
// A source without a video track (a photo, a sound) is refused.
class RNVideoCompression : public NSObject {
public:
    static std::shared_ptr<RNVideoCompression> compressionWithItem(
        const ScriptValue& item, std::string uploadId, std::weak_ptr<RCTEventEmitter> eventEmitter,
        RCTPromiseResolveBlock resolver, RCTPromiseRejectBlock rejecter);
    void start();
    // Cancels whatever runs and resolves the promise with null (once; later calls do nothing).
    void stop();

    // Documents/compressed_<random>/<name>, its folder made.
    static std::string uriFromFileName(const std::string& fileName);
    // The name less its extension, with the new one.
    static std::string fileNameFromOrigin(const std::string& origin, const std::string& extension);
    // The longer side becomes the resolution, the other keeps the ratio (rounded down).
    static CGSize resize(CGSize size, float resolution);
    // The share done of a re-encode: tracks no longer listed are done and count 1 each.
    static float progressOfTracks(const std::vector<float>& listedProgress, size_t trackCount);

private:
    void videoDidLoad(const AVAssetPtr& video, const std::string& name);
    void compressWithExportSession();
    void compressWithUltimateWithExportError(const NSErrorPtr& exportError);
    void pump(const std::shared_ptr<RNCompressionTrackInfo>& info);
    void trackDidFinish(const std::shared_ptr<RNCompressionTrackInfo>& info);
    void finishWriting();
    void notifyProgress(float progress);
    void notifyDone();
    // Rejects, stops the timer and whatever reads or writes.
    void fail(const std::string& message, ScriptValue details = ScriptValue::object());
    void scheduleProgressTimer(std::function<float()> progress);
    void invalidateTimer();
    // The settling blocks, taken once; a job that ends without its result (stopped or
    // failed) removes its output folder then.
    bool takeSettlers(RCTPromiseResolveBlock* resolve, RCTPromiseRejectBlock* reject, bool succeeded);
    // Removes the output folder unless the promise got the file; also run when a writer or
    // an export ends after the job was stopped, in case it wrote on meanwhile.
    void discardOutputUnlessSucceeded();

    ScriptValue item_;
    std::string uploadId_;
    std::weak_ptr<RCTEventEmitter> eventEmitter_;
    ScriptValue quality_;
    std::string uri_;

    std::mutex stateMutex_;
    RCTPromiseResolveBlock resolver_;
    RCTPromiseRejectBlock rejecter_;
    AVAssetPtr avAsset_;
    std::string originalFileName_;
    std::string outputFileType_;
    std::string outputFileName_;
    std::string outputUri_;
    PHImageRequestID imageRequestId_ = PHInvalidImageRequestID;
    bool succeeded_ = false;
    std::shared_ptr<AVAssetExportSession> exportSession_;
    std::shared_ptr<AVAssetReader> assetReader_;
    std::shared_ptr<AVAssetWriter> assetWriter_;

    std::atomic<bool> canceled_{false};
    std::atomic<bool> finished_{false};
    std::shared_ptr<NSTimer> activeTimer_;                         // main thread only
    std::vector<std::shared_ptr<RNCompressionTrackInfo>> tracks_;  // main thread only once pumping
    size_t trackCount_ = 0;
    double duration_ = 0;
};
