#pragma once

#include <string>
#include <vector>

// One chained stream of an Ogg Opus fixture: a tone of `frames` frames per channel at
// 48 kHz, and one comment ("TAG=value").
struct OpusLink {
    int channels = 2;
    int frames = 0;
    std::string comment = "TITLE=fixture";
};

// The bytes of an Ogg Opus file made of the links one after the other (each with its own
// serial number, so they chain). Decoding gives back exactly the frames written.
std::string encodeOpus(const std::vector<OpusLink>& links);
void writeOpusFile(const std::string& path, const std::vector<OpusLink>& links);
