#pragma once

#include <string>
#include <vector>

// Media files made by the command-line tools that make such files elsewhere (ImageMagick,
// ffmpeg, opusenc; installed by scripts/setup), so the engine is tested on files it did
// not write itself. Each fails the test when its tool fails.
namespace ToolMadeMedia {

// A picture of `width` × `height`, red with a blue top-left quarter (so a turn shows),
// in the format the extension names (".jpg", ".png", ".heic"), by ImageMagick.
void writePicture(const std::string& path, int width, int height);

struct Clip {
    double seconds = 1;
    int width = 160;
    int height = 120;
    int frameRate = 10;
    std::string codec = "libx264";  // "libx265" gives HEVC
    std::string tag;                // a codec tag to write ("hvc1"); the muxer's own when empty
    bool audio = true;              // an AAC tone beside the picture
};
// An MP4 (or QuickTime, for ".mov") of a test pattern, by ffmpeg.
void writeClip(const std::string& path, const Clip& clip);

// An Ogg Opus file of a tone, `seconds` long (0 gives an empty stream) with `channels`
// channels, by opusenc with any further options of its own.
void writeOpus(const std::string& path, double seconds, int channels = 2,
               const std::vector<std::string>& opusencOptions = {});

}  // namespace ToolMadeMedia
