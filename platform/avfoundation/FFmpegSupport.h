#pragma once

// Owning handles of the FFmpeg libraries' objects and the few conversions the media layer
// shares. Included only by the layer's own sources.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

#include "platform/avfoundation/AVError.h"
#include "platform/quartz/CGAffineTransform.h"

namespace ffmpeg {

struct InputRelease {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputRelease {
    void operator()(AVFormatContext* context) const {
        if (context && context->pb && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecRelease {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameRelease {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketRelease {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleRelease {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
struct ResampleRelease {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
struct FifoRelease {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

using Input = std::unique_ptr<AVFormatContext, InputRelease>;
using Output = std::unique_ptr<AVFormatContext, OutputRelease>;
using Codec = std::unique_ptr<AVCodecContext, CodecRelease>;
using Frame = std::unique_ptr<AVFrame, FrameRelease>;
using Packet = std::unique_ptr<AVPacket, PacketRelease>;
using Scale = std::unique_ptr<SwsContext, ScaleRelease>;
using Resample = std::unique_ptr<SwrContext, ResampleRelease>;
using Fifo = std::unique_ptr<AVAudioFifo, FifoRelease>;

inline Frame makeFrame() {
    return Frame(av_frame_alloc());
}
inline Packet makePacket() {
    return Packet(av_packet_alloc());
}

// The library's text for an error code.
std::string errorText(int code);

// Opens a local file (no other protocol) and reads its stream facts; nullptr (and
// `error` set to an AVErrorUnknown error saying why) when it cannot.
Input openInput(const std::string& path, NSErrorPtr* error);
// Whether FFmpeg read the file as a still picture (its image demuxers: JPEG, PNG, ...).
bool isStillImageInput(const AVFormatContext* input);
// The source stream's codec tag when the output container knows it for that codec (so an
// HEVC copy stays "hvc1", which phones play, rather than the muxer's own "hev1"); else
// 0, which lets the muxer choose.
uint32_t codecTagKeptIn(const AVOutputFormat* format, const AVCodecParameters* source);

// A stream's display matrix as a transform in the platform's convention (x' = a·x + c·y + tx);
// identity when the stream has none.
CGAffineTransform streamTransform(const AVStream* stream);
// Records the transform as the stream's display matrix (written into the track header).
void setStreamTransform(AVStream* stream, const CGAffineTransform& transform);

// Converts a frame's pixels to another size and format on several threads (as the
// command-line tool's scaler does), keeping one converter in `cache` while the source's
// size and format stay. Answers the new frame, or nullptr when it cannot be made.
Frame scaleFrame(Scale& cache, const AVFrame* source, int width, int height, AVPixelFormat format);

// The muxer's name for an output file type ("mp4", "mov").
const char* muxerName(const std::string& fileType);

}  // namespace ffmpeg
