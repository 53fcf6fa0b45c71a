/*
 * Produces a still picture from the first video track at a given time. Each call opens the file
 * and a decoder of its own, seeks back to a point before the time, decodes forward to the wanted
 * frame, scales it to the size limit while converting to RGBA, and turns it last if asked. Nothing
 * is kept between calls apart from the settings.
 */
#include "platform/avfoundation/AVAssetImageGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/avfoundation/AVAssetReader.h"
#include "platform/avfoundation/FFmpegSupport.h"
#include "platform/quartz/CGImageTurn.h"

CGImageRef AVAssetImageGenerator::copyCGImageAtTime(double seconds, NSErrorPtr* error) const {
    auto refuse = [&](const std::string& reason) -> CGImageRef {
        if (error)
            *error = AVFoundationError(-11832, "Cannot Open: " + reason);
        return nullptr;
    };
    auto tracks = asset_ ? asset_->tracksWithMediaType(AVMediaTypeVideo) : std::vector<AVAssetTrack>{};
    if (tracks.empty())
        return refuse("the asset has no video");
    const AVAssetTrack& track = tracks.front();
    NSErrorPtr openError;
    auto input = ffmpeg::openInput(asset_->path(), &openError);
    if (!input)
        return refuse(openError->localizedDescription());
    // The track ID was the stream's index when the asset was read, so this relies on the file
    // still having the same streams.
    AVStream* stream = input->streams[track.trackID];
    // Lets the demuxer drop the packets of other streams, so that audio is not read out just to be
    // thrown away.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = int(i) == track.trackID ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return refuse("no decoder for " + track.codecName);
    ffmpeg::Codec decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return refuse("cannot open the decoder");
    // Callers count from 0 but the file's timestamps may start later, so the start is added: 1
    // second in a stream that starts at 2 seconds, with a time base of 1/90000, gives a target of
    // 270000.
    double start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time * av_q2d(stream->time_base);
    int64_t target = std::llround((seconds + start) / av_q2d(stream->time_base));
    // Decoding has to begin at a key frame, hence the backward flag; the loop then decodes up to
    // the target.
    av_seek_frame(input.get(), track.trackID, target, AVSEEK_FLAG_BACKWARD);

    ffmpeg::Frame chosen;
    auto packet = ffmpeg::makePacket();
    bool draining = false;
    while (true) {
        auto frame = ffmpeg::makeFrame();
        int status = avcodec_receive_frame(decoder.get(), frame.get());
        if (status == 0) {
            chosen = std::move(frame);
            // Every decoded frame replaces the one before, so the last one is left if the target
            // is never reached. With frames 25 ticks apart, a target of 606 passes over 600 and
            // stops at 625. A frame without a timestamp is kept but cannot end the search.
            if (chosen->best_effort_timestamp != AV_NOPTS_VALUE && chosen->best_effort_timestamp >= target)
                break;
            continue;
        }
        if (status != AVERROR(EAGAIN) || draining)
            break;
        status = av_read_frame(input.get(), packet.get());
        // A read error is handled like the end of the file: the null packet makes the decoder give
        // out the frames it still holds.
        if (status < 0) {
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == track.trackID)
            avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
    }
    if (!chosen)
        return refuse("no frame could be decoded");
    int width = chosen->width, height = chosen->height;
    if (maximumSize_.width > 0 && maximumSize_.height > 0) {
        // The limit is on the picture as shown: a quarter-turned track shows its sides swapped.
        const CGAffineTransform& t = track.preferredTransform;
        bool turned = appliesPreferredTrackTransform_ && std::fabs(t.a) < 1e-6 && std::fabs(t.d) < 1e-6;
        double shownWidth = turned ? height : width, shownHeight = turned ? width : height;
        // The 1.0 prevents enlarging. For a turned 1920 × 1080 frame and a limit of 200 × 400, the
        // shown sides are 1080 × 1920, the factor is 200/1080, and the stored frame becomes 356 ×
        // 200, shown as 200 × 356.
        double factor = std::min(
            {1.0, double(maximumSize_.width) / shownWidth, double(maximumSize_.height) / shownHeight});
        // A very long, thin picture could round to 0 on its short side, which is no valid size for
        // the scaler.
        width = std::max(1, int(std::lround(width * factor)));
        height = std::max(1, int(std::lround(height * factor)));
    }
    ffmpeg::Scale scale(sws_getContext(chosen->width, chosen->height, AVPixelFormat(chosen->format), width,
                                       height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale)
        return refuse("cannot convert the frame");
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(scale.get(), chosen->data, chosen->linesize, 0, chosen->height, planes, strides);
    // The buffer is moved away here, so this must follow sws_scale, which writes into it through
    // planes.
    CGImageRef image = CGImage::create(width, height, std::move(pixels));
    if (image && appliesPreferredTrackTransform_)
        image = CGImageCreateTurned(image, track.preferredTransform);
    return image;
}
