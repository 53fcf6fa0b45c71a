#include "platform/avfoundation/AVAssetImageGenerator.h"

#include <cmath>

#include "platform/avfoundation/AVAssetReader.h"
#include "platform/avfoundation/FFmpegSupport.h"

namespace {

// The frame turned by a transform whose linear part maps the axes onto the axes; any
// other transform leaves it as it is.
CGImageRef applyTransform(const CGImageRef& image, const CGAffineTransform& t) {
    auto unit = [](double v) { return std::fabs(v) < 1e-6 ? 0 : v > 0 ? 1 : -1; };
    int a = unit(t.a), b = unit(t.b), c = unit(t.c), d = unit(t.d);
    bool axisAligned = (a != 0 && d != 0 && b == 0 && c == 0) || (a == 0 && d == 0 && b != 0 && c != 0);
    if (!axisAligned || (a == 1 && d == 1))
        return image;
    long w = long(image->width()), h = long(image->height());
    // The corners' images give the new bounds; each pixel centre goes through the linear part.
    long outW = a != 0 ? w : h, outH = a != 0 ? h : w;
    long minX = std::min({0L, a * w, c * h, a * w + c * h});
    long minY = std::min({0L, b * w, d * h, b * w + d * h});
    std::vector<uint8_t> pixels(size_t(outW) * outH * 4);
    for (long y = 0; y < h; ++y) {
        for (long x = 0; x < w; ++x) {
            // Pixel (x, y) covers [x, x+1] × [y, y+1]; its new top-left corner is the
            // minimum of its mapped corners.
            long nx = std::min(a * x + c * y, a * (x + 1) + c * (y + 1)) - minX;
            long ny = std::min(b * x + d * y, b * (x + 1) + d * (y + 1)) - minY;
            std::memcpy(&pixels[(size_t(ny) * outW + nx) * 4], image->data().data() + y * image->bytesPerRow() + x * 4, 4);
        }
    }
    return CGImage::create(outW, outH, std::move(pixels));
}

}  // namespace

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
    std::string reason;
    auto input = ffmpeg::openInput(asset_->path(), &reason);
    if (!input)
        return refuse(reason);
    AVStream* stream = input->streams[track.trackID];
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
    double start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time * av_q2d(stream->time_base);
    int64_t target = std::llround((seconds + start) / av_q2d(stream->time_base));
    av_seek_frame(input.get(), track.trackID, target, AVSEEK_FLAG_BACKWARD);

    ffmpeg::Frame chosen;
    auto packet = ffmpeg::makePacket();
    bool draining = false;
    while (true) {
        auto frame = ffmpeg::makeFrame();
        int status = avcodec_receive_frame(decoder.get(), frame.get());
        if (status == 0) {
            chosen = std::move(frame);
            if (chosen->best_effort_timestamp != AV_NOPTS_VALUE && chosen->best_effort_timestamp >= target)
                break;
            continue;
        }
        if (status != AVERROR(EAGAIN) || draining)
            break;
        status = av_read_frame(input.get(), packet.get());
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
    ffmpeg::Scale scale(sws_getContext(chosen->width, chosen->height, AVPixelFormat(chosen->format), chosen->width,
                                       chosen->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scale)
        return refuse("cannot convert the frame");
    std::vector<uint8_t> pixels(size_t(chosen->width) * chosen->height * 4);
    uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {chosen->width * 4, 0, 0, 0};
    sws_scale(scale.get(), chosen->data, chosen->linesize, 0, chosen->height, planes, strides);
    CGImageRef image = CGImage::create(chosen->width, chosen->height, std::move(pixels));
    if (image && appliesPreferredTrackTransform_)
        image = applyTransform(image, track.preferredTransform);
    return image;
}
