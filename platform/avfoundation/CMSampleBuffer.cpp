/*
 * Wraps pixels or audio samples in an FFmpeg frame that the sample buffer owns and frees. Both
 * factories fill in the frame's format and size, let FFmpeg allocate the data, copy the input in
 * and hand the frame over, so the caller's image or vector is not needed afterwards.
 */
#include "platform/avfoundation/CMSampleBuffer.h"

#include <cstring>

#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/FFmpegSupport.h"

CMSampleBuffer::CMSampleBuffer(std::string mediaType, AVFrame* frame, double presentationTime)
    : mediaType_(std::move(mediaType)), frame_(frame), presentationTime_(presentationTime) {}

// Pointers got from frame() end here, as the buffer keeps ownership.
CMSampleBuffer::~CMSampleBuffer() {
    av_frame_free(&frame_);
}

std::shared_ptr<CMSampleBuffer> CMSampleBuffer::createWithImage(const CGImageRef& image,
                                                                double presentationTime) {
    if (!image)
        return nullptr;
    auto frame = ffmpeg::makeFrame();
    frame->format = AV_PIX_FMT_RGBA;
    frame->width = static_cast<int>(image->width());
    frame->height = static_cast<int>(image->height());
    // Sizes the allocation from the format, width and height, so these must be set before it.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    // Copied row by row because either side may pad its rows: an image 100 pixels wide copies 400
    // bytes per row, whatever the two strides are.
    for (size_t y = 0; y < image->height(); ++y)
        std::memcpy(frame->data[0] + y * frame->linesize[0], image->data().data() + y * image->bytesPerRow(),
                    image->width() * 4);
    return std::make_shared<CMSampleBuffer>(AVMediaTypeVideo, frame.release(), presentationTime);
}

std::shared_ptr<CMSampleBuffer> CMSampleBuffer::createWithAudioSamples(const std::vector<float>& interleaved,
                                                                       int sampleRate, int channels,
                                                                       double presentationTime) {
    // At least one sample for each channel is needed, which also keeps nb_samples above zero.
    if (channels <= 0 || sampleRate <= 0 || interleaved.size() < size_t(channels))
        return nullptr;
    auto frame = ffmpeg::makeFrame();
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = sampleRate;
    av_channel_layout_default(&frame->ch_layout, channels);
    // Counts samples per channel, rounding down: 7 floats in 2 channels give 3, so 6 floats are
    // copied and the last is left out.
    frame->nb_samples = static_cast<int>(interleaved.size() / channels);
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    std::memcpy(frame->data[0], interleaved.data(), size_t(frame->nb_samples) * channels * sizeof(float));
    return std::make_shared<CMSampleBuffer>(AVMediaTypeAudio, frame.release(), presentationTime);
}
