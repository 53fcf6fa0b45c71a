#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGGeometry.h"

inline const char* const AVMediaTypeVideo = "vide";
inline const char* const AVMediaTypeAudio = "soun";

// Container types of the writer and the export session.
inline const char* const AVFileTypeMPEG4 = "public.mpeg-4";
inline const char* const AVFileTypeQuickTimeMovie = "com.apple.quicktime-movie";

// One track of a media file.
struct AVAssetTrack {
    int trackID = 0;  // the stream's index in the file
    std::string mediaType;
    CGSize naturalSize;                    // stored picture size (video)
    CGAffineTransform preferredTransform;  // display matrix (video)
    double nominalFrameRate = 0;           // frames per second (video)
    int sampleRate = 0;                    // audio
    int channelCount = 0;                  // audio
    std::string codecName;                 // "h264", "aac", ...
    double duration = 0;                   // seconds
};

// A media file on disk and its facts, read once when made (FFmpeg's demuxers).
class AVURLAsset : public NSObject {
public:
    // Never nil: a file that cannot be read gives an asset that is not readable, without tracks.
    static std::shared_ptr<AVURLAsset> URLAssetWithPath(const std::string& path);

    const std::string& path() const { return path_; }
    bool isReadable() const { return readable_; }
    // Why it is not readable (nil when it is).
    const NSErrorPtr& readError() const { return readError_; }
    // Seconds; 0 for an unreadable file.
    double duration() const { return duration_; }
    const std::vector<AVAssetTrack>& tracks() const { return tracks_; }
    std::vector<AVAssetTrack> tracksWithMediaType(const std::string& mediaType) const;
    // The container's creation time ("creation_time" tag), seconds since 1970.
    std::optional<double> creationDate() const { return creationDate_; }

private:
    friend struct CreateAccess;
    explicit AVURLAsset(std::string path);
    std::string path_;
    bool readable_ = false;
    NSErrorPtr readError_;
    double duration_ = 0;
    std::vector<AVAssetTrack> tracks_;
    std::optional<double> creationDate_;
};

using AVAssetPtr = std::shared_ptr<AVURLAsset>;

// The size a track shows: its natural size through its transform, each side as the
// platform computes it (a·w + c·h, b·w + d·h), so a turned track can come out negative.
CGSize AVAssetTrackPresentationSize(const AVAssetTrack& track);
