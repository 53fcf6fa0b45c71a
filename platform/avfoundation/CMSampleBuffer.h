#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/quartz/CGImage.h"

struct AVFrame;

// One decoded video frame or one run of audio samples, with its presentation time in
// seconds from the start of the track.
class CMSampleBuffer {
public:
    // Takes the frame over.
    CMSampleBuffer(std::string mediaType, AVFrame* frame, double presentationTime);
    ~CMSampleBuffer();
    CMSampleBuffer(const CMSampleBuffer&) = delete;
    CMSampleBuffer& operator=(const CMSampleBuffer&) = delete;

    // A video frame of the image's pixels; nullptr for a nil image.
    static std::shared_ptr<CMSampleBuffer> createWithImage(const CGImageRef& image, double presentationTime);
    // Audio: interleaved samples from -1 to 1, `channels` per frame.
    static std::shared_ptr<CMSampleBuffer> createWithAudioSamples(const std::vector<float>& interleaved,
                                                                  int sampleRate, int channels,
                                                                  double presentationTime);

    const std::string& mediaType() const { return mediaType_; }
    double presentationTimeStamp() const { return presentationTime_; }
    AVFrame* frame() const { return frame_; }

private:
    std::string mediaType_;
    AVFrame* frame_;
    double presentationTime_;
};

using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;
