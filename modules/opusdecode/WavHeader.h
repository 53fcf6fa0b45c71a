#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

// The 44-byte header of a WAV file of 16-bit stereo PCM at 48 kHz, little-endian.
using WavHeader = std::array<unsigned char, 44>;

// The RIFF and data sizes of a header whose length is not known.
inline constexpr uint32_t kWavUnknownSize = 0x7FFFFFFF;
// The largest frame count whose RIFF size (4n + 36) still fits in 31 bits.
inline constexpr int64_t kWavMaxFrames = 0x1FFFFFF6;
// A frame count that says the length is not known yet.
inline constexpr int64_t kWavUnknownFrames = -1;

// The header for `frames` stereo frames (4 bytes each). A negative count leaves both sizes
// at kWavUnknownSize, as does a count past kWavMaxFrames, which is also reported on
// `diagnostics`. Zero frames is a known, empty file.
WavHeader make_wav_header(int64_t frames, FILE* diagnostics);
