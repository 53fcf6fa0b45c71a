#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

inline const char* const AVAssetExportPresetLowQuality = "AVAssetExportPresetLowQuality";
inline const char* const AVAssetExportPresetMediumQuality = "AVAssetExportPresetMediumQuality";
inline const char* const AVAssetExportPresetHighestQuality = "AVAssetExportPresetHighestQuality";
inline const char* const AVAssetExportPresetPassthrough = "AVAssetExportPresetPassthrough";

// What a quality preset encodes: H.264 (High, level 4.0) at an average bit rate, the
// picture fitted within a longest side (never enlarged; 0 keeps the source's size), AAC
// at 44100 Hz in two channels. The pass-through preset has none: it copies the streams.
struct AVAssetExportPresetSettings {
    int longestSide = 0;
    long videoBitRate = 0;  // bits per second; for the highest preset, per pixel of a frame (see below)
    long audioBitRate = 0;
    // The highest preset's video bit rate grows with the picture: 4 bits per second for
    // each pixel of a frame (about 8.3 Mbit/s at 1920 × 1080).
    bool bitRatePerPixel = false;
};
std::optional<AVAssetExportPresetSettings> AVAssetExportPresetSettingsForPreset(const std::string& preset);
// The picture size a preset gives a track of the natural size (sides even).
CGSize AVAssetExportPresetOutputSize(const AVAssetExportPresetSettings& settings, CGSize naturalSize);

enum class AVAssetExportSessionStatus {
    Unknown = 0,
    Waiting = 1,
    Exporting = 2,
    Completed = 3,
    Failed = 4,
    Cancelled = 5
};

// Writes an asset to a new file with a preset, on a background queue.
class AVAssetExportSession : public NSObject {
public:
    // Nil for an unknown preset or an unreadable asset.
    static std::shared_ptr<AVAssetExportSession> exportSessionWithAsset(const AVAssetPtr& asset,
                                                                        const std::string& preset);

    void setOutputPath(std::string path) { outputPath_ = std::move(path); }
    const std::string& outputPath() const { return outputPath_; }
    void setOutputFileType(std::string type) { outputFileType_ = std::move(type); }
    void setShouldOptimizeForNetworkUse(bool value) { optimizeForNetworkUse_ = value; }
    const std::string& presetName() const { return preset_; }

    // Runs the export on a global queue; the handler runs there once, when it has ended
    // (Completed, Failed or Cancelled).
    void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
    void cancelExport();

    // 0 to 1, readable from any thread while the export runs.
    float progress() const { return progress_.load(); }
    AVAssetExportSessionStatus status() const { return status_.load(); }
    NSErrorPtr error() const;

private:
    friend struct CreateAccess;
    AVAssetExportSession(AVAssetPtr asset, std::string preset)
        : asset_(std::move(asset)), preset_(std::move(preset)) {}
    bool passThrough(NSErrorPtr* reason);
    bool reencode(const AVAssetExportPresetSettings& settings, NSErrorPtr* reason);
    // A failed export's error says the operation could not be completed for `reason`.
    void end(AVAssetExportSessionStatus status, const NSErrorPtr& reason);

    AVAssetPtr asset_;
    std::string preset_;
    std::string outputPath_;
    std::string outputFileType_ = AVFileTypeMPEG4;
    bool optimizeForNetworkUse_ = false;
    std::atomic<float> progress_{0};
    std::atomic<AVAssetExportSessionStatus> status_{AVAssetExportSessionStatus::Unknown};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex errorMutex_;
    NSErrorPtr error_;
};
