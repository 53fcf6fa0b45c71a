/*
 * Decodes an Ogg Opus file to a WAV file and logs its progress. openSource opens the input and
 * records its file identity, which decodeOpus compares with the destination before a Destination
 * is created. A header goes out first, then a loop reads stereo blocks, logs links and positions,
 * and writes the samples. At the end the header is rewritten if its length was unknown or wrong,
 * and commit puts the file in place. On an early return or a failed result, the Destination's
 * destructor removes the temporary file.
 */
#include "modules/opusdecode/decodeOpus.h"

#include <fcntl.h>
#include <opusfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/opusdecode/DecodeDiagnostics.h"
#include "modules/opusdecode/WavHeader.h"

namespace {

// An Opus packet lasts at most 120 ms, which is 5760 frames of two values, so a whole packet fits
// in one read.
constexpr int kMaxValuesPerRead = 11520;  // 120 ms of stereo at 48 kHz
constexpr int64_t kProgressInterval = 48000;
constexpr size_t kPictureTagLength = 22;  // "METADATA_BLOCK_PICTURE"
// Large writes keep the stdio layer from splitting the sample blocks.
constexpr size_t kOutputBufferSize = 1 << 16;

struct OpusFileCloser {
    void operator()(OggOpusFile* file) const { op_free(file); }
};

// Writes at the current position, so a rewrite has to seek to the start first. A short write
// counts as failure.
bool writeHeader(FILE* out, int64_t frames, FILE* log) {
    WavHeader header = make_wav_header(frames, log);
    return std::fwrite(header.data(), 1, header.size(), out) == header.size();
}

void describePicture(const char* comment, FILE* log) {
    // 23 characters cover the 22 of the tag name and the "=", which keeps the encoded picture
    // itself out of the log.
    std::fprintf(log, "  %.23s", comment);
    OpusPictureTag picture;
    opus_picture_tag_init(&picture);
    if (opus_picture_tag_parse(&picture, comment) < 0) {
        std::fprintf(log, "<error parsing picture tag>\n");
        return;
    }
    std::fprintf(log, "%u|%s|%s|%ux%ux%u", static_cast<unsigned>(picture.type), picture.mime_type,
                 picture.description, picture.width, picture.height, picture.depth);
    if (picture.colors != 0)
        std::fprintf(log, "/%u", picture.colors);
    // For a URL picture the data is text and can be printed; for other formats it is binary, so
    // its length is given instead.
    if (picture.format == OP_PIC_FORMAT_URL)
        std::fprintf(log, "|%s\n", reinterpret_cast<const char*>(picture.data));
    else
        std::fprintf(log, "|<%u bytes of image data>\n", picture.data_length);
    // Frees what a successful parse allocated. The error return above skips this because a failed
    // parse leaves the initialised structure untouched.
    opus_picture_tag_clear(&picture);
}

void describeLink(OggOpusFile* source, int link, bool seekable, FILE* log) {
    std::fprintf(log, "Decoding link %i:%26s\n", link, "");
    const OpusHead* head = op_head(source, link);
    std::fprintf(log, "  Channels: %i\n", head->channel_count);
    // opusfile can give a link's length and size only for a seekable source.
    if (seekable) {
        int64_t duration = op_pcm_total(source, link);
        std::fprintf(log, "  Duration: ");
        print_duration(log, duration, true);
        std::fprintf(log, " (%li samples @ 48 kHz)\n", static_cast<long>(duration));
        std::fprintf(log, "  Size: ");
        print_size(log, op_raw_total(source, link), false, "");
        std::fprintf(log, "\n");
    }
    // Zero in the Opus header means the original rate was not specified.
    if (head->input_sample_rate != 0)
        std::fprintf(log, "  Original sampling rate: %lu Hz\n",
                     static_cast<unsigned long>(head->input_sample_rate));
    const OpusTags* tags = op_tags(source, link);
    std::fprintf(log, "  Encoded by: %s\n", tags->vendor);
    for (int i = 0; i < tags->comments; ++i) {
        const char* comment = tags->user_comments[i];
        // opus_tagncompare answers 0 on a match and ignores the case of the tag name.
        if (opus_tagncompare("METADATA_BLOCK_PICTURE", kPictureTagLength, comment) == 0)
            describePicture(comment, log);
        else
            std::fprintf(log, "  %s\n", comment);
    }
    int binarySuffixLength = 0;
    if (opus_tags_get_binary_suffix(tags, &binarySuffixLength) != nullptr)
        std::fprintf(log, "<%u bytes of unknown binary metadata>\n",
                     static_cast<unsigned>(binarySuffixLength));
    std::fprintf(log, "\n");
}

bool writeSamples(FILE* out, const opus_int16* samples, int frames, std::vector<unsigned char>& scratch) {
    size_t values = static_cast<size_t>(frames) * 2;
    // The decoder delivers samples in the host's byte order and WAV wants the low byte first. A
    // little-endian host writes them directly and leaves scratch unused; another host swaps them
    // through scratch, which the caller keeps between blocks to save allocations.
    if constexpr (std::endian::native == std::endian::little) {
        return std::fwrite(samples, sizeof(opus_int16), values, out) == values;
    } else {
        scratch.resize(values * 2);
        for (size_t i = 0; i < values; ++i) {
            auto value = static_cast<uint16_t>(samples[i]);
            scratch[2 * i] = static_cast<unsigned char>(value);
            scratch[2 * i + 1] = static_cast<unsigned char>(value >> 8);
        }
        return std::fwrite(scratch.data(), 1, scratch.size(), out) == scratch.size();
    }
}

// The decoded source and the identity of the file it was opened from.
struct OpenedSource {
    std::unique_ptr<OggOpusFile, OpusFileCloser> file;
    struct stat status {};
};

OpenedSource openSource(const char* path, int* error) {
    OpenedSource opened;
    // Opened by descriptor so that fstat describes the very file being decoded, even if the path
    // is pointed elsewhere meanwhile.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    // Either call may have failed, so the descriptor is closed only if it was obtained.
    if (fd < 0 || ::fstat(fd, &opened.status) != 0) {
        if (fd >= 0)
            ::close(fd);
        *error = OP_EFAULT;
        return opened;
    }
    OpusFileCallbacks callbacks{};
    void* stream = op_fdopen(&callbacks, fd, "rb");
    if (!stream) {
        ::close(fd);
        *error = OP_EFAULT;
        return opened;
    }
    // On success the OggOpusFile owns the stream and op_free closes it. On failure opusfile leaves
    // the stream to the caller, which is why it is closed here.
    opened.file.reset(op_open_callbacks(stream, &callbacks, nullptr, 0, error));
    if (!opened.file)
        callbacks.close(stream);
    return opened;
}

// Where the samples go. A file is written under a temporary name beside the destination
// and renamed over it only once complete, so a failed decode leaves no partial file and
// an existing one as it was; the rename replaces a link at the destination, never what it
// points to. A pipe or a device is written as it is: it holds nothing to keep.
class Destination {
public:
    Destination(const char* path, const struct stat* existing) : path_(path) {
        // On this path temporary_ stays empty, which tells commit to skip the rename and discard
        // to delete nothing.
        if (existing && !S_ISREG(existing->st_mode)) {
            file_ = std::fopen(path, "wb");
            return;
        }
        // A short name of its own in the same folder, so the rename stays within one file
        // system and a long destination name still leaves room.
        auto slash = path_.find_last_of('/');
        // For "/a/b/song.wav" the pattern is "/a/b/.wav-XXXXXX"; a bare "song.wav" gives
        // ".wav-XXXXXX" in the working directory.
        temporary_ =
            (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + ".wav-XXXXXX";
        // mkstemp replaces the X's in place, so temporary_ then holds the real name. It creates
        // the file for its owner alone, hence the wider mode set afterwards.
        int fd = ::mkstemp(temporary_.data());
        if (fd < 0) {
            // No file was made, so the name is dropped to keep discard from unlinking anything.
            temporary_.clear();
            return;
        }
        ::fchmod(fd, 0644);
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            discard();
        }
    }
    // Without a successful commit this closes the stream and deletes the temporary file. After
    // one, both members are empty and nothing happens.
    ~Destination() {
        if (file_)
            std::fclose(file_);
        discard();
    }
    // A copy would close the same stream and unlink the same name a second time.
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    FILE* file() const { return file_; }
    // Closes the file and puts it in place; false (errno set) when either fails.
    bool commit() {
        // fclose ends the stream even when it fails, so file_ is emptied first; otherwise the
        // destructor would close it again.
        FILE* file = std::exchange(file_, nullptr);
        // Buffered samples are flushed here, so a full disk may show up only now. The rename has
        // to wait for this result, or a cut-off file could replace a good one. On failure
        // temporary_ keeps its name for the destructor to delete.
        if (std::fclose(file) != 0)
            return false;
        if (temporary_.empty())
            return true;
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0)
            return false;
        temporary_.clear();
        return true;
    }

private:
    void discard() {
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    std::string path_;
    std::string temporary_;
    FILE* file_ = nullptr;
};

}  // namespace

int decodeOpus(const char* sourcePath, const char* destinationPath, FILE* log) {
    int openError = 0;
    OpenedSource opened = openSource(sourcePath, &openError);
    if (!opened.file) {
        std::fprintf(log, "Failed to open file '%s': %i\n", sourcePath, openError);
        return 1;
    }
    // Told apart by identity, not by spelling: another path, a link or a hard link to the
    // source would otherwise have it replaced by its own decoding.
    struct stat existing {};
    // stat follows symbolic links, so a link to the source yields the source's own device and
    // inode. The test must come before the Destination is built, since that may already open the
    // path for writing.
    const bool destinationExists = ::stat(destinationPath, &existing) == 0;
    if (destinationExists && existing.st_dev == opened.status.st_dev &&
        existing.st_ino == opened.status.st_ino) {
        std::fprintf(log, "Refusing to write '%s': it is the source '%s'\n", destinationPath, sourcePath);
        return 1;
    }
    Destination destination(destinationPath, destinationExists ? &existing : nullptr);
    if (!destination.file()) {
        std::fprintf(log, "Failed to create file '%s': %s\n", destinationPath, std::strerror(errno));
        return 1;
    }
    FILE* out = destination.file();
    // setvbuf has to precede any other operation on the stream, the seek test below included.
    std::setvbuf(out, nullptr, _IOFBF, kOutputBufferSize);
    std::unique_ptr<OggOpusFile, OpusFileCloser> source = std::move(opened.file);

    OggOpusFile* of = source.get();
    // Seeking by zero moves nothing but fails on a pipe, which makes it a test for a rewritable
    // output.
    const bool outputSeekable = std::fseek(out, 0, SEEK_CUR) == 0;
    const bool sourceSeekable = op_seekable(of) != 0;
    int64_t duration = kWavUnknownFrames;
    if (sourceSeekable) {
        std::fprintf(log, "Total number of links: %i\n", op_link_count(of));
        // Link -1 asks for the total over the whole chain of links.
        duration = op_pcm_total(of, -1);
        std::fprintf(log, "Total duration: ");
        print_duration(log, duration, true);
        std::fprintf(log, " (%li samples @ 48 kHz)\n", static_cast<long>(duration));
        std::fprintf(log, "Total size: ");
        print_size(log, op_raw_total(of, -1), false, "");
        std::fprintf(log, "\n");
    } else if (!outputSeekable) {
        std::fprintf(log, "WARNING: Neither input nor output are seekable.\n");
        std::fprintf(log, "Writing non-standard WAV header with invalid chunk sizes.\n");
    }

    if (!writeHeader(out, duration, log)) {
        std::fprintf(log, "Error writing WAV header: %s\n", std::strerror(errno));
        return 1;
    }

    int result = 0;
    int64_t pcmOffset = op_pcm_tell(of);
    if (pcmOffset != 0)
        std::fprintf(log, "Non-zero starting PCM offset: %li\n", static_cast<long>(pcmOffset));
    int64_t lastProgress = pcmOffset - kProgressInterval;
    int32_t bitrate = 0;
    int previousLink = -1;
    int64_t written = 0;
    std::vector<opus_int16> pcm(kMaxValuesPerRead);
    std::vector<unsigned char> scratch;
    for (;;) {
        // The buffer size is given in values, but the answer counts frames, two values each.
        // Sources with other channel counts are mixed to stereo by opusfile.
        int frames = op_read_stereo(of, pcm.data(), kMaxValuesPerRead);
        // A hole is missing data, not the end: decoding resumes with the next read. The lost
        // samples can leave written short of the declared duration, which is dealt with after the
        // loop.
        if (frames == OP_HOLE) {
            std::fprintf(log, "\nHole detected! Corrupt file segment?\n");
            continue;
        }
        if (frames < 0) {
            std::fprintf(log, "\nError decoding '%s': %i\n", sourcePath, frames);
            result = 1;
            break;
        }
        int link = op_current_link(of);
        // previousLink starts at -1, so the first block always describes its link, even when the
        // stream holds no samples.
        if (link != previousLink) {
            describeLink(of, link, sourceSeekable, log);
            if (!sourceSeekable) {
                // The read has already moved the position on, so taking off its frames gives where
                // this block began. Without this new start, the gap check below would compare
                // against the previous link's position.
                pcmOffset = op_pcm_tell(of) - frames;
                if (pcmOffset != 0) {
                    std::fprintf(log, "Non-zero starting PCM offset in link %i: %li\n", link,
                                 static_cast<long>(pcmOffset));
                }
            }
        }
        // Logs at each new link and otherwise once at least 48000 samples, one second, have passed
        // since the last progress line.
        if (link != previousLink || pcmOffset >= lastProgress + kProgressInterval) {
            int32_t instant = op_bitrate_instant(of);
            // opusfile answers a negative value when it has no new bitrate to report; the last
            // known one is then shown again.
            if (instant >= 0)
                bitrate = instant;
            // The carriage returns redraw one line in place, and the 20 blanks at its end cover
            // what a longer predecessor left.
            std::fprintf(log, "\r ");
            print_size(log, op_raw_tell(of), false, "");
            std::fprintf(log, "  ");
            print_duration(log, pcmOffset, false);
            std::fprintf(log, "  (");
            // Bitrates use steps of 1000: 96000 comes out as "96.0 kbps".
            print_size(log, bitrate, true, " ");
            std::fprintf(log, "bps)%20s\r", "");
            std::fflush(log);
            lastProgress = pcmOffset;
        }
        int64_t nextPcmOffset = op_pcm_tell(of);
        // A gap is only reported; no silence is inserted for it.
        if (pcmOffset + frames != nextPcmOffset) {
            std::fprintf(log, "\nPCM offset gap! %li+%i!=%li\n", static_cast<long>(pcmOffset), frames,
                         static_cast<long>(nextPcmOffset));
        }
        // Zero frames is the regular end of the stream, and this exit leaves result at 0.
        if (frames == 0) {
            std::fprintf(log, "\nDone: played ");
            print_duration(log, written, true);
            std::fprintf(log, " (%li samples @ 48 kHz).\n", static_cast<long>(written));
            std::fprintf(log, "WROTE to %s", destinationPath);
            break;
        }
        if (!writeSamples(out, pcm.data(), frames, scratch)) {
            std::fprintf(log, "\nError writing decoded audio data: %s\n", std::strerror(errno));
            result = 1;
            break;
        }
        // Counts the frames really written, which the final header relies on, not positions in the
        // source.
        written += frames;
        previousLink = link;
        // Taking the reported position, not the sum, means that a gap is logged once and not again
        // for later blocks.
        pcmOffset = nextPcmOffset;
    }

    if (sourceSeekable && written != duration) {
        std::fprintf(log, "\nWARNING: Number of output samples does not match declared file duration.\n");
        if (!outputSeekable)
            std::fprintf(log, "Output WAV file will be corrupt.\n");
    }
    // A header written before the length was known is put right whenever the file allows
    // it, an empty stream included.
    if (outputSeekable && (written != duration || duration == kWavUnknownFrames)) {
        // Seeking flushes the buffered samples, and the new header covers exactly the old 44
        // bytes. If 48000 frames were declared but 47000 written, the data size changes from
        // 192000 to 188000.
        if (std::fseek(out, 0, SEEK_SET) != 0 || !writeHeader(out, written, log)) {
            std::fprintf(log, "Error rewriting WAV header: %s\n", std::strerror(errno));
            result = 1;
        }
    }
    // Commit comes after the header rewrite, because it closes the stream.
    if (result == 0 && !destination.commit()) {
        std::fprintf(log, "Error writing decoded audio data: %s\n", std::strerror(errno));
        result = 1;
    }
    return result;
}
