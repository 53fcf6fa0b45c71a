#include "platform/avfoundation/FFmpegSupport.h"

#include <cmath>
#include <string_view>

namespace ffmpeg {

namespace {
// The libraries report every stream they open and every encode they finish on standard
// error; only their errors belong in the app's output.
[[maybe_unused]] const bool ffmpegLogLevelSet = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();
}  // namespace

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

Input openInput(const std::string& path, NSErrorPtr* error) {
    // A path names a local file and nothing else: FFmpeg would read "http:...", "concat:..."
    // or "subfile:..." through its other protocols, and a NUL would cut the path short.
    if (path.find('\0') != std::string::npos) {
        AVFoundationFail(error, "not a file path");
        return nullptr;
    }
    AVFormatContext* context = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int status = avformat_open_input(&context, ("file:" + path).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0) {
        AVFoundationFail(error, errorText(status));
        return nullptr;
    }
    Input input(context);
    // Reading the first frames to learn the streams takes longer than a short re-encode's
    // set-up (for 1080p H.264, a tenth of a second each time a file is opened); an MP4's
    // header usually says everything already.
    bool headerTellsAll = context->nb_streams > 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* codec = context->streams[i]->codecpar;
        if (codec->codec_id == AV_CODEC_ID_NONE ||
            (codec->codec_type == AVMEDIA_TYPE_VIDEO && (codec->width <= 0 || codec->height <= 0)) ||
            (codec->codec_type == AVMEDIA_TYPE_AUDIO &&
             (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)))
            headerTellsAll = false;
    }
    if (headerTellsAll)
        return input;
    status = avformat_find_stream_info(context, nullptr);
    if (status < 0) {
        AVFoundationFail(error, errorText(status));
        return nullptr;
    }
    return input;
}

// The matrix is QuickTime's track matrix: rows (a b u) (c d v) (tx ty w), 16.16 fixed point
// except the last column (2.30), the same convention as the platform's transforms.
bool isStillImageInput(const AVFormatContext* input) {
    std::string_view name = input && input->iformat ? input->iformat->name : "";
    return name == "image2" || name == "image2pipe" || name.ends_with("_pipe");
}

uint32_t codecTagKeptIn(const AVOutputFormat* format, const AVCodecParameters* source) {
    if (!source->codec_tag || !format->codec_tag)
        return 0;
    return av_codec_get_id(format->codec_tag, source->codec_tag) == source->codec_id ? source->codec_tag : 0;
}

CGAffineTransform streamTransform(const AVStream* stream) {
    size_t size = 0;
    const auto* matrix =
        reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!matrix || size < 9 * sizeof(int32_t))
        return CGAffineTransformIdentity;
    auto fixed = [](int32_t v) { return v / 65536.0; };
    return CGAffineTransformMake(fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]),
                                 fixed(matrix[6]), fixed(matrix[7]));
}

void setStreamTransform(AVStream* stream, const CGAffineTransform& transform) {
    if (CGAffineTransformIsIdentity(transform))
        return;
    auto* matrix =
        reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
    if (!matrix)
        return;
    auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); };
    matrix[0] = fixed(transform.a);
    matrix[1] = fixed(transform.b);
    matrix[2] = 0;
    matrix[3] = fixed(transform.c);
    matrix[4] = fixed(transform.d);
    matrix[5] = 0;
    matrix[6] = fixed(transform.tx);
    matrix[7] = fixed(transform.ty);
    matrix[8] = 1 << 30;
}

Frame scaleFrame(Scale& cache, const AVFrame* source, int width, int height, AVPixelFormat format) {
    auto option = [&](const char* name) {
        int64_t value = 0;
        return cache && av_opt_get_int(cache.get(), name, 0, &value) >= 0 ? value : -1;
    };
    if (!cache || option("srcw") != source->width || option("srch") != source->height ||
        option("src_format") != source->format || option("dstw") != width || option("dsth") != height ||
        option("dst_format") != format) {
        cache.reset(sws_alloc_context());
        if (!cache)
            return nullptr;
        av_opt_set_int(cache.get(), "srcw", source->width, 0);
        av_opt_set_int(cache.get(), "srch", source->height, 0);
        av_opt_set_int(cache.get(), "src_format", source->format, 0);
        av_opt_set_int(cache.get(), "dstw", width, 0);
        av_opt_set_int(cache.get(), "dsth", height, 0);
        av_opt_set_int(cache.get(), "dst_format", format, 0);
        av_opt_set_int(cache.get(), "sws_flags", SWS_BICUBIC, 0);
        av_opt_set_int(cache.get(), "threads", 0, 0);  // as many as the machine has
        if (sws_init_context(cache.get(), nullptr, nullptr) < 0) {
            cache.reset();
            return nullptr;
        }
    }
    Frame scaled = makeFrame();
    scaled->format = format;
    scaled->width = width;
    scaled->height = height;
    if (av_frame_get_buffer(scaled.get(), 0) < 0 || sws_scale_frame(cache.get(), scaled.get(), source) < 0)
        return nullptr;
    return scaled;
}

const char* muxerName(const std::string& fileType) {
    return fileType == "com.apple.quicktime-movie" ? "mov" : "mp4";
}

}  // namespace ffmpeg
