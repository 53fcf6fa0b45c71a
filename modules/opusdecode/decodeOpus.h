#pragma once

#include <cstdio>

// Decodes the Ogg Opus file at `sourcePath` into a WAV file at `destinationPath`: a 44-byte
// header and 16-bit little-endian stereo frames at 48 kHz (a mono source is made stereo,
// chained streams follow each other). The header carries the real sizes when the source's
// length is known up front or the destination can be rewritten at the end; only when
// neither is seekable does it keep the "unknown" sizes. Progress, link descriptions and
// problems go to `diagnostics` as text.
//
// A destination file is written under a temporary name beside it and renamed over it on
// success: a source that cannot be read, a failed decode or a failed write leaves no
// partial file and an existing destination as it was. A destination that is the source
// itself (by identity: the same file under any name) is refused. A pipe or a device as
// destination is written directly. Answers 0 on success, 1 on failure.
int decodeOpus(const char* sourcePath, const char* destinationPath, FILE* diagnostics = stderr);
