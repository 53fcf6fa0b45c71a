#include "tests/modules/opusdecode/OpusFixtures.h"

#include <gtest/gtest.h>
#include <opusenc.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "support/ToolMadeMedia.h"

namespace {

int appendBytes(void* user, const unsigned char* bytes, opus_int32 length) {
    static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(bytes), length);
    return 0;
}
int closeNothing(void*) {
    return 0;
}

// libopusenc asserts when it drains an encoder that got no samples after its headers
// went out (and aborts the whole test binary with it); opusenc, in its own process, ends
// an empty stream properly: its headers and an end page whose granule is the pre-skip.
void encodeEmptyLink(const OpusLink& link, int serial, std::string& out) {
    char folder[] = "/tmp/cvx-opus-empty-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/empty.opus";
    ToolMadeMedia::writeOpus(path, 0, link.channels,
                             {"--serial", std::to_string(serial), "--comment", link.comment});
    std::ifstream in(path, std::ios::binary);
    out.append(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove_all(folder);
}

void encodeLink(const OpusLink& link, int serial, std::string& out) {
    if (link.frames == 0) {
        encodeEmptyLink(link, serial, out);
        return;
    }
    OggOpusComments* comments = ope_comments_create();
    ope_comments_add_string(comments, link.comment.c_str());
    OpusEncCallbacks callbacks{appendBytes, closeNothing};
    int error = 0;
    OggOpusEnc* encoder =
        ope_encoder_create_callbacks(&callbacks, &out, comments, 48000, link.channels, 0, &error);
    ASSERT_NE(encoder, nullptr) << ope_strerror(error);
    ope_encoder_ctl(encoder, OPE_SET_SERIALNO(serial));
    // A 440 Hz tone, a little louder in the second channel.
    std::vector<opus_int16> pcm(static_cast<size_t>(link.frames) * link.channels);
    for (int i = 0; i < link.frames; ++i) {
        double tone = std::sin(2 * std::numbers::pi * 440 * i / 48000.0);
        for (int c = 0; c < link.channels; ++c)
            pcm[i * link.channels + c] = static_cast<opus_int16>(tone * 8000 * (c + 1));
    }
    EXPECT_EQ(ope_encoder_write(encoder, pcm.data(), link.frames), OPE_OK);
    EXPECT_EQ(ope_encoder_drain(encoder), OPE_OK);
    ope_encoder_destroy(encoder);
    ope_comments_destroy(comments);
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
