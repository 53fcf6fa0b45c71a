#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imageio/CGImageMetadata.h"
#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGImage.h"

// Media files the media tests make for themselves, small so the tests stay fast.
namespace MediaFixtures {

// An opaque picture with a different colour in each quarter, so turns and scaling show.
CGImageRef quarteredImage(size_t width, size_t height);
// Opaque random pixels: what an encoder's quality setting shows most on.
CGImageRef noisyImage(size_t width, size_t height, uint32_t seed = 1);
// A JPEG of quarteredImage (or of the image given) with the EXIF metadata.
void writeJPEG(const std::string& path, size_t width, size_t height, const CGImageMetadata& metadata = {});
void writeJPEG(const std::string& path, const CGImageRef& image, const CGImageMetadata& metadata = {});
// A PNG whose left half is transparent and right half opaque red.
void writePNGWithTransparentHalf(const std::string& path, size_t width, size_t height);

struct Clip {
    int width = 160;
    int height = 120;
    double seconds = 2;
    double frameRate = 10;
    bool audio = true;  // a 440 Hz tone, 44100 Hz stereo
    CGAffineTransform transform = CGAffineTransformIdentity;
    long videoBitRate = 400000;
    bool noise = false;  // random pixels in every frame, which take many bytes to encode
};
// An H.264 + AAC MP4 (QuickTime for ".mov") written through the platform's writer.
void writeClip(const std::string& path, const Clip& clip = {});

// What the FFmpeg libraries read from a file, independently of the platform's classes.
struct StreamFacts {
    std::string codec;    // "h264", "aac"
    std::string profile;  // "High", "LC"
    std::string tag;      // the container's codec tag ("avc1", "hvc1", "mp4a")
    int level = 0;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    double rotation = 0;  // degrees, as the display matrix says; 0 without one
    long long bitRate = 0;
    std::vector<std::string> packetDigests;  // per packet: size and a hash of the bytes
    size_t decodedFrames = 0;
};
struct FileFacts {
    std::string container;  // "mov,mp4,m4a,3gp,3g2,mj2" family names the muxer probed
    double duration = 0;
    std::vector<StreamFacts> streams;
    std::vector<std::string> topLevelBoxes;  // "ftyp", "moov", "mdat", ... in file order
};
FileFacts probe(const std::string& path, bool decode = false);
const StreamFacts* streamOf(const FileFacts& facts, const std::string& codec);

}  // namespace MediaFixtures
