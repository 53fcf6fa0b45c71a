#include "platform/avfoundation/FFmpegSupport.h"

#include <cmath>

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

Input openInput(const std::string& path, std::string* error) {
    AVFormatContext* context = nullptr;
    int status = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
    if (status < 0) {
        if (error)
            *error = errorText(status);
        return nullptr;
    }
    Input input(context);
    status = avformat_find_stream_info(context, nullptr);
    if (status < 0) {
        if (error)
            *error = errorText(status);
        return nullptr;
    }
    return input;
}

// The matrix is QuickTime's track matrix: rows (a b u) (c d v) (tx ty w), 16.16 fixed point
// except the last column (2.30), the same convention as the platform's transforms.
CGAffineTransform streamTransform(const AVStream* stream) {
    size_t size = 0;
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!matrix || size < 9 * sizeof(int32_t))
        return CGAffineTransformIdentity;
    auto fixed = [](int32_t v) { return v / 65536.0; };
    return CGAffineTransformMake(fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]),
                                 fixed(matrix[6]), fixed(matrix[7]));
}

void setStreamTransform(AVStream* stream, const CGAffineTransform& transform) {
    if (CGAffineTransformIsIdentity(transform))
        return;
    auto* matrix = reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * 4));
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

const char* muxerName(const std::string& fileType) {
    return fileType == "com.apple.quicktime-movie" ? "mov" : "mp4";
}

}  // namespace ffmpeg
