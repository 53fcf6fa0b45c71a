/*
 * Builds a WAV header by copying a fixed template and patching its two size fields once the frame
 * count is known and fits. Otherwise the template's placeholder sizes stay.
 */
#include "modules/opusdecode/WavHeader.h"

namespace {

void putLittleEndian32(WavHeader& header, size_t offset, uint32_t value) {
    // Lowest byte first, whatever the host's order: 192000 (0x2EE00) is stored as 00 EE 02 00.
    for (size_t i = 0; i < 4; ++i) header[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

constexpr WavHeader WAV_HEADER_TEMPLATE = {
    'R',  'I',  'F',  'F', 0xFF, 0xFF, 0xFF, 0x7F,  // RIFF chunk, size unknown
    'W',  'A',  'V',  'E', 'f',  'm',  't',  ' ',   //
    16,   0,    0,    0,                            // fmt chunk size
    1,    0,                                        // PCM
    2,    0,                                        // channels
    0x80, 0xBB, 0,    0,                            // 48000 Hz
    0x00, 0xEE, 0x02, 0,                            // 192000 bytes per second
    4,    0,                                        // block align
    16,   0,                                        // bits per sample
    'd',  'a',  't',  'a', 0xFF, 0xFF, 0xFF, 0x7F,  // data chunk, size unknown
};

}  // namespace

WavHeader make_wav_header(int64_t frames, FILE* diagnostics) {
    WavHeader header = WAV_HEADER_TEMPLATE;
    if (frames < 0)
        return header;
    // At the limit the RIFF size is 0x7FFFFFFC; one more frame would pass 31 bits.
    if (frames > kWavMaxFrames) {
        std::fprintf(diagnostics, "WARNING: WAV output would be larger than 2 GB.\n");
        std::fprintf(diagnostics, "Writing non-standard WAV header with invalid chunk sizes.\n");
        return header;
    }
    auto dataSize = static_cast<uint32_t>(frames * 4);
    // The RIFF size counts what follows its own field, 44 - 8 = 36 header bytes plus the data:
    // 48000 frames give 192000 and 192036.
    putLittleEndian32(header, 4, dataSize + 36);
    putLittleEndian32(header, 40, dataSize);
    return header;
}
