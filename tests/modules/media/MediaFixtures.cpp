/*
 * Makes small pictures and clips for the tests and reads finished files back through FFmpeg. Pixel
 * buffers are filled in memory, wrapped as images, and then encoded as JPEG or PNG or appended
 * frame by frame to an asset writer. The reading side opens a file with libavformat, records the
 * facts of its streams, hashes its packets, decodes them if asked, and finally walks the
 * container's boxes by hand. The writers return void so that they can use the ASSERT macros, which
 * leave only the helper: the calling test runs on with the failure recorded.
 */
#include "tests/modules/media/MediaFixtures.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/avfoundation/AVAssetWriter.h"
#include "platform/foundation/FileIO.h"
#include "platform/imageio/CGImageDestination.h"

namespace MediaFixtures {

CGImageRef quarteredImage(size_t width, size_t height) {
    std::vector<uint8_t> pixels(width * height * 4);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(y * width + x) * 4];
            // In a 40x30 picture the right half starts at x = 20 and the bottom at y = 15. The
            // quarters become (20, 30, 200) top left, (230, 30, 40) top right, (20, 220, 40)
            // bottom left and (230, 220, 200) bottom right.
            bool right = x >= width / 2, bottom = y >= height / 2;
            p[0] = right ? 230 : 20;
            p[1] = bottom ? 220 : 30;
            p[2] = right == bottom ? 200 : 40;
            p[3] = 255;
        }
    }
    return CGImage::create(width, height, std::move(pixels));
}

CGImageRef noisyImage(size_t width, size_t height, uint32_t seed) {
    std::vector<uint8_t> pixels(width * height * 4);
    // The seed must not be 0: the state would start at 0, which xorshift never leaves, and all
    // colour bytes would be 0. writeClip passes the frame index plus one.
    uint32_t state = 2463534242u * seed;  // xorshift: the same pixels for a seed on every run
    for (size_t i = 0; i < pixels.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        pixels[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(state);
    }
    return CGImage::create(width, height, std::move(pixels));
}

void writeJPEG(const std::string& path, size_t width, size_t height, const CGImageMetadata& metadata) {
    writeJPEG(path, quarteredImage(width, height), metadata);
}

void writeJPEG(const std::string& path, const CGImageRef& image, const CGImageMetadata& metadata) {
    auto jpeg = CGImageJPEGData(image, 0.9);
    ASSERT_TRUE(jpeg);
    // Metadata is added in a second step to the encoded JPEG; without any, the encoder's bytes are
    // written as they are.
    if (!metadata.empty())
        jpeg = CGImageJPEGDataAddingMetadata(*jpeg, metadata);
    ASSERT_TRUE(jpeg);
    ASSERT_TRUE(fileio::writeFile(path, jpeg->data(), jpeg->size(), nullptr)) << path;
}

void writePNGWithTransparentHalf(const std::string& path, size_t width, size_t height) {
    // The zero fill already makes every pixel transparent, so the loop touches only the right
    // half, setting red and alpha.
    std::vector<uint8_t> pixels(width * height * 4, 0);
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = width / 2; x < width; ++x) {
            uint8_t* p = &pixels[(y * width + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    }
    ASSERT_TRUE(CGImageWritePNGToFile(CGImage::create(width, height, std::move(pixels)), path)) << path;
}

void writeClip(const std::string& path, const Clip& clip) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    NSErrorPtr error;
    // The comparison is case-sensitive, and every other ending, ".MOV" included, gives an MPEG-4
    // container.
    bool mov = path.ends_with(".mov");
    auto writer =
        AVAssetWriter::assetWriterWithPath(path, mov ? AVFileTypeQuickTimeMovie : AVFileTypeMPEG4, &error);
    ASSERT_TRUE(writer) << (error ? error->localizedDescription() : "");
    writer->setShouldOptimizeForNetworkUse(true);
    auto video = AVAssetWriterInput::videoInput({clip.width, clip.height, clip.videoBitRate, clip.frameRate});
    // The transform is set on the input and the pixels below are drawn unturned, so the frames
    // keep clip.width by clip.height.
    video->setTransform(clip.transform);
    writer->addInput(video);
    std::shared_ptr<AVAssetWriterInput> audio;
    if (clip.audio) {
        audio = AVAssetWriterInput::audioInput({44100, 2, 96000});
        writer->addInput(audio);
    }
    ASSERT_TRUE(writer->startWriting()) << writer->error()->localizedDescription();
    writer->startSessionAtSourceTime(0);
    // Rounding keeps a frame that truncation would drop when the product falls just below a whole
    // number.
    int frames = static_cast<int>(std::lround(clip.seconds * clip.frameRate));
    for (int i = 0; i < frames; ++i) {
        // A bar that moves across the quartered picture, so every frame differs.
        auto base =
            clip.noise ? noisyImage(clip.width, clip.height, i + 1) : quarteredImage(clip.width, clip.height);
        std::vector<uint8_t> pixels = base->data();
        // The bar moves seven columns a frame and wraps at the width. In a 160-wide clip frame 45
        // starts at 315 % 160 = 155, where the limit in the inner loop cuts it to five columns so
        // that it doesn't spill into the next row.
        int bar = (i * 7) % clip.width;
        for (int y = 0; y < clip.height; ++y) {
            for (int x = bar; x < std::min(clip.width, bar + 6); ++x) {
                uint8_t* p = &pixels[(size_t(y) * clip.width + x) * 4];
                p[0] = p[1] = p[2] = 255;
            }
        }
        auto buffer = CMSampleBuffer::createWithImage(
            CGImage::create(clip.width, clip.height, std::move(pixels)), i / clip.frameRate);
        ASSERT_TRUE(video->appendSampleBuffer(buffer));
    }
    if (audio) {
        // A chunk is a tenth of a second; the last one is shorter when the total is not a multiple
        // of 4410.
        const int rate = 44100, chunk = 4410;
        int total = static_cast<int>(clip.seconds * rate);
        for (int start = 0; start < total; start += chunk) {
            std::vector<float> samples;
            for (int n = start; n < std::min(total, start + chunk); ++n) {
                float v = 0.3f * std::sin(2 * M_PI * 440 * n / rate);
                // The value is pushed twice because the samples are interleaved left and right, so
                // a full chunk holds 8820 floats.
                samples.push_back(v);
                samples.push_back(v);
            }
            ASSERT_TRUE(audio->appendSampleBuffer(
                CMSampleBuffer::createWithAudioSamples(samples, rate, 2, double(start) / rate)));
        }
    }
    // The status is checked straight after this call, so finishing has to be complete when it
    // returns.
    writer->finishWritingWithCompletionHandler(nullptr);
    ASSERT_EQ(writer->status(), AVAssetWriterStatus::Completed)
        << (writer->error() ? writer->error()->localizedDescription() : "");
}

namespace {

std::vector<std::string> topLevelBoxesOf(const std::string& path) {
    std::vector<std::string> boxes;
    std::ifstream file(path, std::ios::binary);
    while (file) {
        unsigned char header[8];
        if (!file.read(reinterpret_cast<char*>(header), 8))
            break;
        // Box sizes are big-endian and include the header: the bytes 00 00 00 20 mean 32, of which
        // 24 remain to be skipped.
        uint64_t size = (uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
        uint64_t headerSize = 8;
        // A size of 1 says that the real size follows the type as a 64-bit number, which makes the
        // header 16 bytes long.
        if (size == 1) {
            unsigned char large[8];
            file.read(reinterpret_cast<char*>(large), 8);
            size = 0;
            for (unsigned char byte : large) size = (size << 8) | byte;
            headerSize = 16;
        }
        boxes.emplace_back(reinterpret_cast<char*>(header + 4), 4);
        // A size of 0 means the box runs to the end of the file. A size below the header's would
        // seek backwards and could loop forever. In both cases the type has already been listed.
        if (size == 0 || size < headerSize)
            break;
        file.seekg(static_cast<std::streamoff>(size - headerSize), std::ios::cur);
    }
    return boxes;
}

std::string digestOf(const AVPacket* packet) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (int i = 0; i < packet->size; ++i) hash = (hash ^ packet->data[i]) * 1099511628211ull;
    return std::to_string(packet->size) + ":" + std::to_string(hash);
}

}  // namespace

FileFacts probe(const std::string& path, bool decode) {
    FileFacts facts;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) {
        // ADD_FAILURE is used because ASSERT cannot return a value; the caller receives empty
        // facts.
        ADD_FAILURE() << "cannot open " << path;
        return facts;
    }
    avformat_find_stream_info(context, nullptr);
    facts.container = context->iformat->name;
    // FFmpeg counts in microseconds, so 2500000 becomes 2.5, and an unknown duration is a negative
    // number, which becomes 0.
    facts.duration = context->duration > 0 ? context->duration / double(AV_TIME_BASE) : 0;
    std::vector<AVCodecContext*> decoders(context->nb_streams, nullptr);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        StreamFacts s;
        s.codec = avcodec_get_name(stream->codecpar->codec_id);
        // The tag holds its first character in the lowest byte. A tag of 0 skips the loop and
        // leaves the string empty.
        for (int shift = 0; shift < 32 && stream->codecpar->codec_tag; shift += 8)
            s.tag += static_cast<char>((stream->codecpar->codec_tag >> shift) & 0xFF);
        if (const char* profile = avcodec_profile_name(stream->codecpar->codec_id, stream->codecpar->profile))
            s.profile = profile;
        s.level = stream->codecpar->level;
        s.width = stream->codecpar->width;
        s.height = stream->codecpar->height;
        s.sampleRate = stream->codecpar->sample_rate;
        s.channels = stream->codecpar->ch_layout.nb_channels;
        s.bitRate = stream->codecpar->bit_rate;
        size_t size = 0;
        if (auto* matrix = reinterpret_cast<const int32_t*>(
                av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size)))
            s.rotation = av_display_rotation_get(matrix);
        facts.streams.push_back(s);
        if (decode) {
            const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
            decoders[i] = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoders[i], stream->codecpar);
            avcodec_open2(decoders[i], codec, nullptr);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // A packet may yield no frame or several, so frames are taken until the decoder reports that
    // it has none ready.
    auto drain = [&](unsigned index) {
        while (avcodec_receive_frame(decoders[index], frame) == 0) facts.streams[index].decodedFrames++;
    };
    while (av_read_frame(context, packet) >= 0) {
        facts.streams[packet->stream_index].packetDigests.push_back(digestOf(packet));
        if (decode && decoders[packet->stream_index]) {
            avcodec_send_packet(decoders[packet->stream_index], packet);
            drain(packet->stream_index);
        }
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < decoders.size(); ++i) {
        if (!decoders[i])
            continue;
        // A null packet tells the decoder that the input has ended, which releases the frames it
        // held back for reordering; without it decodedFrames would come out too low.
        avcodec_send_packet(decoders[i], nullptr);
        drain(i);
        avcodec_free_context(&decoders[i]);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&context);
    facts.topLevelBoxes = topLevelBoxesOf(path);
    return facts;
}

// Gives the first stream of that codec, or null. The pointer points into facts, so the caller has
// to keep facts alive, not pass a temporary and use the result later.
const StreamFacts* streamOf(const FileFacts& facts, const std::string& codec) {
    for (const auto& stream : facts.streams) {
        if (stream.codec == codec)
            return &stream;
    }
    return nullptr;
}

}  // namespace MediaFixtures
