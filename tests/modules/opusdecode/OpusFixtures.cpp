#include "tests/modules/opusdecode/OpusFixtures.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <opusenc.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace {

int appendBytes(void* user, const unsigned char* bytes, opus_int32 length) {
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(bytes), length);
    return 0;
}
int closeNothing(void*) {
    return 0;
}

// An encoder that got no samples leaves the end granule of its stream unset; an empty
// stream ends at its pre-skip, which trims the one padded packet away.
void endAtPreSkip(std::string& stream, size_t start) {
    auto* bytes = reinterpret_cast<unsigned char*>(stream.data());
    const size_t preSkipOffset = 28 + 10;  // in the first page's OpusHead packet
    ogg_int64_t preSkip = bytes[start + preSkipOffset] | bytes[start + preSkipOffset + 1] << 8;
    size_t page = start;
    for (;;) {
        size_t headerLength = 27 + bytes[page + 26];
        size_t bodyLength = 0;
        for (size_t i = 27; i < headerLength; ++i) bodyLength += bytes[page + i];
        if (page + headerLength + bodyLength >= stream.size()) {
            for (int i = 0; i < 8; ++i) bytes[page + 6 + i] = static_cast<unsigned char>(preSkip >> (8 * i));
            ogg_page last{bytes + page, static_cast<long>(headerLength), bytes + page + headerLength,
                          static_cast<long>(bodyLength)};
            ogg_page_checksum_set(&last);
            return;
        }
        page += headerLength + bodyLength;
    }
}

void encodeLink(const OpusLink& link, int serial, std::string& out) {
    size_t start = out.size();
    OggOpusComments* comments = ope_comments_create();
    ope_comments_add_string(comments, link.comment.c_str());
    OpusEncCallbacks callbacks{appendBytes, closeNothing};
    int error = 0;
    OggOpusEnc* encoder =
        ope_encoder_create_callbacks(&callbacks, &out, comments, 48000, link.channels, 0, &error);
    ASSERT_NE(encoder, nullptr) << ope_strerror(error);
    ope_encoder_ctl(encoder, OPE_SET_SERIALNO(serial));
    // Without the headers out first, draining an encoder that got no samples fails.
    EXPECT_EQ(ope_encoder_flush_header(encoder), OPE_OK);
    // A 440 Hz tone, a little louder in the second channel.
    std::vector<opus_int16> pcm(static_cast<size_t>(link.frames) * link.channels);
    for (int i = 0; i < link.frames; ++i) {
        double tone = std::sin(2 * std::numbers::pi * 440 * i / 48000.0);
        for (int c = 0; c < link.channels; ++c)
            pcm[i * link.channels + c] = static_cast<opus_int16>(tone * 8000 * (c + 1));
    }
    if (link.frames > 0) {
        EXPECT_EQ(ope_encoder_write(encoder, pcm.data(), link.frames), OPE_OK);
    }
    EXPECT_EQ(ope_encoder_drain(encoder), OPE_OK);
    ope_encoder_destroy(encoder);
    ope_comments_destroy(comments);
    if (link.frames == 0)
        endAtPreSkip(out, start);
}

}  // namespace

std::string encodeOpus(const std::vector<OpusLink>& links) {
    std::string bytes;
    int serial = 1000;
    for (const auto& link : links) encodeLink(link, serial++, bytes);
    return bytes;
}

void writeOpusFile(const std::string& path, const std::vector<OpusLink>& links) {
    std::ofstream(path, std::ios::binary) << encodeOpus(links);
}
