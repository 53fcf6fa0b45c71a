/*
 * Opens a media file once with FFmpeg and keeps what the container says about it: its length, its
 * creation time and one entry for each usable video or audio stream. The constructor does all of
 * this, so later calls answer from stored fields and do not touch the file. The export session,
 * the reader and the image generator open the path again themselves and use trackID to find the
 * stream.
 */
#include "platform/avfoundation/AVAsset.h"

#include <algorithm>
#include <ctime>

#include "platform/avfoundation/FFmpegSupport.h"
#include "platform/foundation/CreateShared.h"

namespace {

// "2024-05-01T10:00:00.000000Z" → seconds since 1970.
std::optional<double> parseCreationTime(const char* text) {
    struct tm parts = {};
    // The format stops at the seconds, so strptime leaves the fraction and the "Z" unread. timegm
    // takes the parts as UTC: 1970-01-02T00:00:00 gives 86400.
    if (!text || !strptime(text, "%Y-%m-%dT%H:%M:%S", &parts))
        return std::nullopt;
    return static_cast<double>(timegm(&parts));
}

}  // namespace

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithPath(const std::string& path) {
    return createShared<AVURLAsset>(path);
}

AVURLAsset::AVURLAsset(std::string path) : path_(std::move(path)) {
    auto input = ffmpeg::openInput(path_, &readError_);
    if (!input)
        return;
    readable_ = true;
    // A photo read by FFmpeg's image demuxers is a one-frame stream, not a movie.
    const bool stillImage = ffmpeg::isStillImageInput(input.get());
    // AV_NOPTS_VALUE is negative, so this test also leaves an unknown length at 0 for the fallback
    // at the end.
    if (input->duration > 0)
        duration_ = input->duration / double(AV_TIME_BASE);
    if (auto* tag = av_dict_get(input->metadata, "creation_time", nullptr, 0))
        creationDate_ = parseCreationTime(tag->value);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        AVAssetTrack track;
        // Skipped streams still count: with data in stream 0 and video in stream 1, tracks_[0] has
        // trackID 1. Keep it the stream index, since readers look streams up by it.
        track.trackID = static_cast<int>(i);
        track.codecName = avcodec_get_name(codec->codec_id);
        if (stream->duration > 0)
            track.duration = stream->duration * av_q2d(stream->time_base);
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (stillImage || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
                continue;
            track.mediaType = AVMediaTypeVideo;
            track.naturalSize = {double(codec->width), double(codec->height)};
            track.preferredTransform = ffmpeg::streamTransform(stream);
            // An average rate of 0/x means unknown, so the stream's base rate stands in;
            // 30000/1001 gives about 29.97.
            AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
            track.nominalFrameRate = rate.den ? av_q2d(rate) : 0;
        } else if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
            track.mediaType = AVMediaTypeAudio;
            track.sampleRate = codec->sample_rate;
            track.channelCount = codec->ch_layout.nb_channels;
        } else {
            continue;
        }
        tracks_.push_back(std::move(track));
    }
    // A container whose header gives no overall length (a WAV file, read without probing
    // its frames) still tells each stream's; the asset lasts as long as its longest track.
    if (duration_ <= 0) {
        for (const auto& track : tracks_) duration_ = std::max(duration_, track.duration);
    }
}

std::vector<AVAssetTrack> AVURLAsset::tracksWithMediaType(const std::string& mediaType) const {
    std::vector<AVAssetTrack> found;
    for (const auto& track : tracks_) {
        if (track.mediaType == mediaType)
            found.push_back(track);
    }
    return found;
}

// A 1920 × 1080 track with a quarter turn of a=0, b=1, c=-1, d=0 gives -1080 × 1920; callers that
// need a plain size must take absolute values.
CGSize AVAssetTrackPresentationSize(const AVAssetTrack& track) {
    const auto& t = track.preferredTransform;
    double w = track.naturalSize.width, h = track.naturalSize.height;
    return {t.a * w + t.c * h, t.b * w + t.d * h};
}
