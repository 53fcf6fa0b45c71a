/*
 * Decodes chosen tracks of an asset into sample buffers that the caller pulls one at a time.
 * Outputs are added first; startReading then opens the file once per output, so each track is read
 * at its own pace. copyNextSampleBuffer does the decoding on the caller's thread and reports its
 * end or failure to the reader, whose status all outputs share: a failure or a cancel stops them
 * all, and the reader completes when every output has reached its end.
 */
#include "platform/avfoundation/AVAssetReader.h"

#include "platform/avfoundation/AVSampleHook.h"
#include "platform/avfoundation/FFmpegSupport.h"
#include "platform/foundation/CreateShared.h"

// All that one output needs to decode its track, including its own input, so that reading one
// track does not move another's position in the file.
struct AVAssetReaderTrackOutput::Decoder {
    ffmpeg::Input input;
    ffmpeg::Codec codec;
    ffmpeg::Packet packet = ffmpeg::makePacket();
    ffmpeg::Scale scale;
    AVStream* stream = nullptr;
    // Seconds; subtracted from each timestamp so that a track's buffers count from 0.
    double startTime = 0;
    // Set once the file has ended and the decoder was told so, after which it must get no more
    // packets.
    bool draining = false;
    bool done = false;
};

std::shared_ptr<AVAssetReaderTrackOutput> AVAssetReaderTrackOutput::create(
    const AVAssetTrack& track, AVAssetReaderOutputSettings settings) {
    return createShared<AVAssetReaderTrackOutput>(track, settings);
}

AVAssetReaderTrackOutput::AVAssetReaderTrackOutput(AVAssetTrack track, AVAssetReaderOutputSettings settings)
    : track_(std::move(track)), settings_(settings) {}

// Defined here because destroying the decoder needs its full type, which this file holds.
AVAssetReaderTrackOutput::~AVAssetReaderTrackOutput() = default;

bool AVAssetReaderTrackOutput::open(const std::string& path, NSErrorPtr* error) {
    auto decoder = std::make_unique<Decoder>();
    decoder->input = ffmpeg::openInput(path, error);
    if (!decoder->input)
        return false;
    // The negative test comes first, as a negative ID would turn into a huge number in the
    // unsigned comparison.
    if (track_.trackID < 0 || unsigned(track_.trackID) >= decoder->input->nb_streams)
        return AVFoundationFail(error, "the track is not in the file");
    for (unsigned i = 0; i < decoder->input->nb_streams; ++i)
        decoder->input->streams[i]->discard = int(i) == track_.trackID ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    decoder->stream = decoder->input->streams[track_.trackID];
    const AVCodec* codec = avcodec_find_decoder(decoder->stream->codecpar->codec_id);
    if (!codec)
        return AVFoundationFail(error, "no decoder for " + track_.codecName);
    decoder->codec.reset(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder->codec.get(), decoder->stream->codecpar);
    decoder->codec->pkt_timebase = decoder->stream->time_base;
    decoder->codec->thread_count = 0;  // as many as the machine has
    int status = avcodec_open2(decoder->codec.get(), codec, nullptr);
    if (status < 0)
        return AVFoundationFail(error, ffmpeg::errorText(status));
    if (decoder->stream->start_time != AV_NOPTS_VALUE)
        decoder->startTime = decoder->stream->start_time * av_q2d(decoder->stream->time_base);
    // Stored when every step has succeeded, so after a failed first open there is no decoder and
    // copyNextSampleBuffer returns null.
    decoder_ = std::move(decoder);
    return true;
}

// Asks the decoder for a frame first and feeds it a packet when it wants more, because one packet
// may yield no frame or several. Null can mean the end, a failure, a cancel or a reader not
// started; the reader's status tells which.
CMSampleBufferRef AVAssetReaderTrackOutput::copyNextSampleBuffer() {
    // The output refers to its reader weakly, since the reader owns its outputs and a strong link
    // back would keep both alive for good. The locked pointer holds the reader for the length of
    // this call.
    auto reader = reader_.lock();
    if (!reader || !decoder_ || decoder_->done || reader->status() != AVAssetReaderStatus::Reading)
        return nullptr;
    Decoder& d = *decoder_;
    auto fail = [&](const std::string& reason) -> CMSampleBufferRef {
        d.done = true;
        reader->outputDidFail(reason);
        return nullptr;
    };
    // The status is looked at again on each turn, so a cancel or another output's failure also
    // ends a long run of packets that yield no frame.
    while (reader->status() == AVAssetReaderStatus::Reading) {
        auto frame = ffmpeg::makeFrame();
        int status = avcodec_receive_frame(d.codec.get(), frame.get());
        if (status == 0) {
            int64_t pts =
                frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            // With a time base of 1/90000 and a start of 0.5 seconds, a timestamp of 135000
            // becomes 1.5 - 0.5 = 1 second. A frame without a timestamp counts as 0.
            double seconds = pts == AV_NOPTS_VALUE ? 0 : pts * av_q2d(d.stream->time_base) - d.startTime;
            AVRunSampleHook(track_.mediaType, seconds);
            if (track_.mediaType == AVMediaTypeVideo && !settings_.decodedPixelFormat &&
                frame->format != AV_PIX_FMT_ARGB) {
                auto argb =
                    ffmpeg::scaleFrame(d.scale, frame.get(), frame->width, frame->height, AV_PIX_FMT_ARGB);
                if (!argb)
                    return fail("cannot convert a frame to ARGB");
                frame = std::move(argb);
            }
            // release() gives up the frame, so from here on it belongs to the sample buffer.
            return std::make_shared<CMSampleBuffer>(track_.mediaType, frame.release(), seconds);
        }
        if (status == AVERROR_EOF) {
            d.done = true;
            reader->outputDidFinish();
            return nullptr;
        }
        if (status != AVERROR(EAGAIN))
            return fail("decoding failed: " + ffmpeg::errorText(status));
        // A draining decoder should give frames or report its end. Reading on after a request for
        // more input would go round in circles.
        if (d.draining)
            return fail("the decoder stopped before its end");
        status = av_read_frame(d.input.get(), d.packet.get());
        if (status == AVERROR_EOF) {
            // A file cut short ends early: the demuxer's own I/O error tells it from a true end.
            if (d.input->pb && d.input->pb->error < 0)
                return fail("reading failed: " + ffmpeg::errorText(d.input->pb->error));
            d.draining = true;
            avcodec_send_packet(d.codec.get(), nullptr);
            continue;
        }
        if (status < 0)
            return fail("reading failed: " + ffmpeg::errorText(status));
        if (d.packet->stream_index != track_.trackID) {
            av_packet_unref(d.packet.get());
            continue;
        }
        // Copied out before the unref, which resets the packet's flags.
        bool corrupt = d.packet->flags & AV_PKT_FLAG_CORRUPT;
        status = avcodec_send_packet(d.codec.get(), d.packet.get());
        av_packet_unref(d.packet.get());
        if (corrupt)
            return fail("a sample of the file is damaged");
        // Data that the decoder rejects as invalid does not end the reading: the packet is skipped
        // and the loop goes on with the next one.
        if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_INVALIDDATA)
            return fail("decoding failed: " + ffmpeg::errorText(status));
    }
    return nullptr;
}

std::shared_ptr<AVAssetReader> AVAssetReader::assetReaderWithAsset(const AVAssetPtr& asset,
                                                                   NSErrorPtr* error) {
    if (!asset || !asset->isReadable()) {
        if (error)
            *error = AVFoundationError(
                -11828, "Cannot Open: " +
                            (asset ? asset->readError()->localizedDescription() : std::string("no asset")));
        return nullptr;
    }
    return createShared<AVAssetReader>(asset);
}

bool AVAssetReader::canAddOutput(const std::shared_ptr<AVAssetReaderTrackOutput>& output) const {
    if (!output || status_ != AVAssetReaderStatus::Unknown)
        return false;
    for (const auto& track : asset_->tracks()) {
        if (track.trackID == output->track().trackID)
            return true;
    }
    return false;
}

// An output that is refused is dropped without an error, so callers who need to know should ask
// canAddOutput first.
void AVAssetReader::addOutput(const std::shared_ptr<AVAssetReaderTrackOutput>& output) {
    if (!canAddOutput(output))
        return;
    output->reader_ = self<AVAssetReader>();
    outputs_.push_back(output);
}

// Opens every output before the status turns to Reading, so no output can deliver buffers while
// another might still fail to open. It works once per reader, as the status does not return to
// Unknown.
bool AVAssetReader::startReading() {
    if (status_ != AVAssetReaderStatus::Unknown)
        return false;
    for (const auto& output : outputs_) {
        NSErrorPtr reason;
        if (!output->open(asset_->path(), &reason)) {
            outputDidFail(reason->localizedDescription());
            return false;
        }
    }
    status_ = AVAssetReaderStatus::Reading;
    return true;
}

void AVAssetReader::cancelReading() {
    // Exchanges from Reading or Unknown alone, so a reader that has completed or failed keeps that
    // result.
    auto expected = AVAssetReaderStatus::Reading;
    if (!status_.compare_exchange_strong(expected, AVAssetReaderStatus::Cancelled)) {
        expected = AVAssetReaderStatus::Unknown;
        status_.compare_exchange_strong(expected, AVAssetReaderStatus::Cancelled);
    }
}

NSErrorPtr AVAssetReader::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

// Keeps the first error, as later ones are often its consequences. The error is stored before the
// status, so whoever sees Failed can already fetch the reason.
void AVAssetReader::outputDidFail(const std::string& reason) {
    {
        std::lock_guard lock(errorMutex_);
        if (!error_)
            error_ = AVFoundationError(-11829, "Cannot Decode: " + reason);
    }
    auto current = status_.load();
    // A failed exchange reloads current, so the loop tests the new status before trying again and
    // leaves a cancel in place.
    while (current != AVAssetReaderStatus::Cancelled && current != AVAssetReaderStatus::Failed &&
           !status_.compare_exchange_weak(current, AVAssetReaderStatus::Failed)) {
    }
}

// Each output reports its end once, as its done flag blocks further reads. With two outputs the
// first brings the count to 1 and the second to 2, which completes the reader unless it was
// cancelled or failed meanwhile.
void AVAssetReader::outputDidFinish() {
    if (++finishedOutputs_ == outputs_.size()) {
        auto expected = AVAssetReaderStatus::Reading;
        status_.compare_exchange_strong(expected, AVAssetReaderStatus::Completed);
    }
}
