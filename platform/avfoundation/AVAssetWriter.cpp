/*
 * Encodes sample buffers with FFmpeg and muxes the packets of all inputs into one MP4 or QuickTime
 * file. startWriting opens an encoder and a stream per input, writes the header and then releases
 * the blocks the inputs had parked. From there appendSampleBuffer converts a buffer to the
 * encoder's format, encode pulls the packets out and writePacket puts them in the file; finishing
 * drains the inputs before the trailer. appendMutex_ guards one input's encoder and muxMutex_ the
 * shared container; where both are held, appendMutex_ is taken first.
 */
#include "platform/avfoundation/AVAssetWriter.h"

#include <cmath>
#include <filesystem>

#include "platform/avfoundation/AVAssetReader.h"
#include "platform/avfoundation/FFmpegSupport.h"
#include "platform/foundation/CreateShared.h"

namespace {

// Rounds down to an even number with a floor of 2: 1081 gives 1080, while 1 and 0 both give 2. An
// empty size is therefore invisible in width() and height(), and openEncoder tests the raw
// settings instead.
int evenSide(int side) {
    return std::max(2, side - side % 2);
}

}  // namespace

struct AVAssetWriterInput::Encoder {
    ffmpeg::Codec codec;
    // Borrowed: the muxer's format context owns the stream. startWriting sets it after the encoder
    // has opened and before the status lets a buffer in.
    AVStream* stream = nullptr;
    ffmpeg::Scale scale;
    ffmpeg::Resample resample;
    // Regroups resampled audio, which comes in any length, into the fixed frame size the AAC
    // encoder takes.
    ffmpeg::Fifo fifo;
    int64_t nextPts = 0;  // in the codec's time base
    // Starts at -1 so that the first frame may get timestamp 0.
    int64_t lastVideoPts = -1;
};

// Lives under muxMutex_ once startWriting has stored it. `closed` means the file handle is gone,
// so packets, the trailer and a second close must all be skipped.
struct AVAssetWriter::Muxer {
    ffmpeg::Output context;
    bool headerWritten = false;
    bool closed = false;
};

std::shared_ptr<AVAssetWriterInput> AVAssetWriterInput::videoInput(AVVideoSettings settings) {
    auto input = createShared<AVAssetWriterInput>(AVMediaTypeVideo);
    input->video_ = settings;
    return input;
}

std::shared_ptr<AVAssetWriterInput> AVAssetWriterInput::audioInput(AVAudioSettings settings) {
    auto input = createShared<AVAssetWriterInput>(AVMediaTypeAudio);
    input->audio_ = settings;
    return input;
}

AVAssetWriterInput::AVAssetWriterInput(std::string mediaType) : mediaType_(std::move(mediaType)) {}
AVAssetWriterInput::~AVAssetWriterInput() = default;

int AVAssetWriterInput::width() const {
    return evenSide(video_.width);
}
int AVAssetWriterInput::height() const {
    return evenSide(video_.height);
}

// Builds the encoder in a local and stores it only at the end, so a failure leaves encoder_ null
// and appendSampleBuffer keeps refusing buffers.
bool AVAssetWriterInput::openEncoder(AVAssetWriter& writer, bool globalHeader, NSErrorPtr* error) {
    auto encoder = std::make_unique<Encoder>();
    bool video = mediaType_ == AVMediaTypeVideo;
    const AVCodec* codec =
        video ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return AVFoundationFail(error, video ? "no H.264 encoder" : "no AAC encoder");
    encoder->codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = encoder->codec.get();
    if (video) {
        if (video_.width <= 0 || video_.height <= 0)
            return AVFoundationFail(error, "the video size is empty");
        double fps = video_.expectedFrameRate > 0 ? video_.expectedFrameRate : 30;
        c->width = width();
        c->height = height();
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        // The time base is the inverse of the frame rate, so one tick is one frame: 29.97 becomes
        // 2997/100 and a tick lasts 100/2997 s. encode relies on this when it gives a packet a
        // duration of 1.
        c->framerate = av_d2q(fps, 100000);
        c->time_base = av_inv_q(c->framerate);
        c->bit_rate = video_.averageBitRate;
        c->profile = FF_PROFILE_H264_HIGH;
        c->level = 40;
        c->thread_count = 0;
        av_opt_set(c->priv_data, "profile", "high", 0);
    } else {
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = audio_.sampleRate;
        av_channel_layout_default(&c->ch_layout, audio_.channels);
        c->bit_rate = audio_.bitRate;
        // One tick is one sample, which lets nextPts simply count samples.
        c->time_base = {1, audio_.sampleRate};
    }
    // Such containers keep the codec's setup data in their header instead of in the packets. The
    // flag has to be set before avcodec_open2 to take effect.
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int status = avcodec_open2(c, codec, nullptr);
    if (status < 0)
        return AVFoundationFail(error, "cannot open the encoder: " + ffmpeg::errorText(status));
    // frame_size is known only once the encoder is open. The FIFO starts with room for one frame
    // and grows as it is written to.
    if (!video)
        encoder->fifo.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, c->frame_size));
    encoder_ = std::move(encoder);
    // A weak reference, since the writer holds its inputs strongly and a strong one back would
    // keep both alive forever.
    writer_ = writer.self<AVAssetWriter>();
    return true;
}

// While the writer is writing the block is dispatched at once; otherwise it is parked for
// startWriting to dispatch. There is room for one parked block, so a later call replaces an
// earlier one.
void AVAssetWriterInput::requestMediaDataWhenReadyOnQueue(const dispatch_queue_t& queue,
                                                          std::function<void()> block) {
    auto writer = writer_.lock();
    if (writer && writer->status() == AVAssetWriterStatus::Writing) {
        dispatch_async(queue, std::move(block));
        return;
    }
    requestQueue_ = queue;
    requestBlock_ = std::move(block);
}

bool AVAssetWriterInput::isReadyForMoreMediaData() const {
    auto writer = writer_.lock();
    return writer && writer->status() == AVAssetWriterStatus::Writing && !finished_.load();
}

// Sends one frame, or null to start draining, then writes out each packet that is ready. One frame
// can yield no packet or several, because the encoder may hold frames back. Callers hold
// appendMutex_.
bool AVAssetWriterInput::encode(AVFrame* frame) {
    auto writer = writer_.lock();
    if (!writer)
        return false;
    AVCodecContext* c = encoder_->codec.get();
    int status = avcodec_send_frame(c, frame);
    if (status < 0 && status != AVERROR_EOF) {
        writer->fail("encoding failed: " + ffmpeg::errorText(status));
        return false;
    }
    auto packet = ffmpeg::makePacket();
    while ((status = avcodec_receive_packet(c, packet.get())) == 0) {
        // A video frame lasts one tick of the frame rate; without it the track's edit
        // list ends at the last frame's start and players drop that frame.
        if (packet->duration <= 0 && mediaType_ == AVMediaTypeVideo)
            packet->duration = 1;
        // The muxer may pick another time base for the stream when it writes the header. With 1/30
        // in the codec and 1/15360 in the stream, tick 3 becomes 1536.
        av_packet_rescale_ts(packet.get(), c->time_base, encoder_->stream->time_base);
        packet->stream_index = encoder_->stream->index;
        if (!writer->writePacket(*this, packet.get()))
            return false;
    }
    // EAGAIN means the encoder wants another frame and EOF that it is fully drained; both end the
    // loop normally.
    if (status != AVERROR(EAGAIN) && status != AVERROR_EOF) {
        writer->fail("encoding failed: " + ffmpeg::errorText(status));
        return false;
    }
    return true;
}

// Holds appendMutex_ throughout, so markAsFinished cannot drain the encoder in the middle of a
// buffer. A video buffer becomes one frame, while audio passes through the resampler and the FIFO
// and may produce no frame yet.
bool AVAssetWriterInput::appendSampleBuffer(const CMSampleBufferRef& buffer) {
    std::lock_guard lock(appendMutex_);
    auto writer = writer_.lock();
    if (!buffer || !encoder_ || finished_ || !writer || writer->status() != AVAssetWriterStatus::Writing)
        return false;
    AVFrame* source = buffer->frame();
    AVCodecContext* c = encoder_->codec.get();
    if (mediaType_ == AVMediaTypeVideo) {
        auto frame = ffmpeg::scaleFrame(encoder_->scale, source, c->width, c->height, c->pix_fmt);
        if (!frame) {
            writer->fail("cannot convert a frame for the encoder");
            return false;
        }
        double seconds = buffer->presentationTimeStamp() - writer->sessionStartTime();
        // Seconds since the session start become frame ticks: at 30 fps, 0.5 s gives 15.
        int64_t pts = std::llround(seconds / av_q2d(c->time_base));
        // Timestamps must strictly increase. At 30 fps, frames at 0.100 s and 0.110 s both round
        // to 3, so the second is moved to 4; a frame from before the session start is lifted to 0
        // or later.
        frame->pts = std::max(pts, encoder_->lastVideoPts + 1);
        encoder_->lastVideoPts = frame->pts;
        return encode(frame.get());
    }
    // Configured once from the first buffer, so later buffers must share its sample format, rate
    // and channel layout.
    if (!encoder_->resample) {
        SwrContext* resample = nullptr;
        swr_alloc_set_opts2(&resample, &c->ch_layout, c->sample_fmt, c->sample_rate, &source->ch_layout,
                            AVSampleFormat(source->format), source->sample_rate, 0, nullptr);
        encoder_->resample.reset(resample);
        if (!resample || swr_init(resample) < 0) {
            writer->fail("cannot resample the audio");
            return false;
        }
    }
    // An upper bound that counts samples the resampler still holds from earlier calls. It can be
    // 0, and av_frame_get_buffer rejects an empty frame, hence the minimum of 1 below.
    int capacity = swr_get_out_samples(encoder_->resample.get(), source->nb_samples);
    auto converted = ffmpeg::makeFrame();
    converted->format = c->sample_fmt;
    converted->sample_rate = c->sample_rate;
    av_channel_layout_copy(&converted->ch_layout, &c->ch_layout);
    converted->nb_samples = std::max(capacity, 1);
    if (av_frame_get_buffer(converted.get(), 0) < 0) {
        writer->fail("cannot resample the audio");
        return false;
    }
    int samples = swr_convert(encoder_->resample.get(), converted->data, converted->nb_samples,
                              const_cast<const uint8_t**>(source->extended_data), source->nb_samples);
    if (samples < 0) {
        writer->fail("cannot resample the audio");
        return false;
    }
    av_audio_fifo_write(encoder_->fifo.get(), reinterpret_cast<void**>(converted->data), samples);
    // Only whole frames are encoded here. With a frame size of 1024, 2500 queued samples give
    // frames at 0 and 1024, and 452 samples wait for the next buffer or for markAsFinished.
    while (av_audio_fifo_size(encoder_->fifo.get()) >= c->frame_size) {
        auto frame = ffmpeg::makeFrame();
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
        frame->nb_samples = c->frame_size;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        av_audio_fifo_read(encoder_->fifo.get(), reinterpret_cast<void**>(frame->data), c->frame_size);
        frame->pts = encoder_->nextPts;
        encoder_->nextPts += c->frame_size;
        if (!encode(frame.get()))
            return false;
    }
    return true;
}

// The exchange lets only the first call drain. finishWritingWithCompletionHandler calls this on
// every input, including those the client has already finished.
void AVAssetWriterInput::markAsFinished() {
    std::lock_guard lock(appendMutex_);
    if (finished_.exchange(true) || !encoder_)
        return;
    auto writer = writer_.lock();
    if (!writer || writer->status() != AVAssetWriterStatus::Writing)
        return;
    AVCodecContext* c = encoder_->codec.get();
    if (mediaType_ == AVMediaTypeAudio) {
        // What the resampler holds back and the last partial frame.
        if (encoder_->resample) {
            auto rest = ffmpeg::makeFrame();
            rest->format = c->sample_fmt;
            av_channel_layout_copy(&rest->ch_layout, &c->ch_layout);
            rest->nb_samples = c->frame_size;
            if (av_frame_get_buffer(rest.get(), 0) >= 0) {
                // A null input makes the resampler give out its delayed samples.
                int samples = swr_convert(encoder_->resample.get(), rest->data, rest->nb_samples, nullptr, 0);
                if (samples > 0)
                    av_audio_fifo_write(encoder_->fifo.get(), reinterpret_cast<void**>(rest->data), samples);
            }
        }
        while (av_audio_fifo_size(encoder_->fifo.get()) > 0) {
            // Only the last frame may be shorter than frame_size: 452 leftover samples become one
            // frame of 452.
            int count = std::min(av_audio_fifo_size(encoder_->fifo.get()), c->frame_size);
            auto frame = ffmpeg::makeFrame();
            frame->format = c->sample_fmt;
            frame->sample_rate = c->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
            frame->nb_samples = count;
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                break;
            av_audio_fifo_read(encoder_->fifo.get(), reinterpret_cast<void**>(frame->data), count);
            frame->pts = encoder_->nextPts;
            encoder_->nextPts += count;
            if (!encode(frame.get()))
                return;
        }
    }
    // A null frame switches the encoder to draining, which releases the packets it held back.
    // Without it the end of the track would be lost.
    encode(nullptr);
}

// The checks run before anything is created. An existing file is refused because opening it for
// writing would truncate it. A bare file name has an empty parent folder and is refused too.
std::shared_ptr<AVAssetWriter> AVAssetWriter::assetWriterWithPath(const std::string& path,
                                                                  const std::string& fileType,
                                                                  NSErrorPtr* error) {
    auto refuse = [&](long code, const std::string& description) -> std::shared_ptr<AVAssetWriter> {
        if (error)
            *error = AVFoundationError(code, description);
        return nullptr;
    };
    if (fileType != AVFileTypeMPEG4 && fileType != AVFileTypeQuickTimeMovie)
        return refuse(-11822, "Cannot Encode: the file type " + fileType + " is not supported");
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        return refuse(-11800, "The operation could not be completed: no folder " + folder.string());
    if (std::filesystem::exists(path, ec))
        return refuse(-11823, "Cannot Save: a file is already at " + path);
    return createShared<AVAssetWriter>(path, fileType);
}

AVAssetWriter::AVAssetWriter(std::string path, std::string fileType)
    : path_(std::move(path)), fileType_(std::move(fileType)) {}

AVAssetWriter::~AVAssetWriter() = default;

// Inputs can join only before startWriting, which creates the streams ahead of the header. writer_
// is set by openEncoder, so an input already opened by a living writer is turned down.
bool AVAssetWriter::canAddInput(const std::shared_ptr<AVAssetWriterInput>& input) const {
    return input && status_ == AVAssetWriterStatus::Unknown && !input->writer_.lock();
}

void AVAssetWriter::addInput(const std::shared_ptr<AVAssetWriterInput>& input) {
    if (canAddInput(input))
        inputs_.push_back(input);
}

NSErrorPtr AVAssetWriter::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

// Keeps the first reason and stores it before the status changes, so whoever sees Failed from here
// also finds the error. The loop moves only Unknown or Writing to Failed; a concurrent cancel or
// completion wins. It takes errorMutex_ alone, so it may be called with muxMutex_ held.
void AVAssetWriter::fail(const std::string& reason) {
    {
        std::lock_guard lock(errorMutex_);
        if (!error_)
            error_ = AVFoundationError(AVErrorUnknown, "The operation could not be completed: " + reason);
    }
    auto current = status_.load();
    while ((current == AVAssetWriterStatus::Unknown || current == AVAssetWriterStatus::Writing) &&
           !status_.compare_exchange_weak(current, AVAssetWriterStatus::Failed)) {
    }
}

// Works only from Unknown, so a writer can be started once. Streams must all exist before the
// header is written.
bool AVAssetWriter::startWriting() {
    if (status_ != AVAssetWriterStatus::Unknown)
        return false;
    auto muxer = std::make_unique<Muxer>();
    AVFormatContext* context = nullptr;
    int status =
        avformat_alloc_output_context2(&context, nullptr, ffmpeg::muxerName(fileType_), path_.c_str());
    if (status < 0 || !context) {
        fail("cannot make the container: " + ffmpeg::errorText(status));
        return false;
    }
    muxer->context.reset(context);
    bool globalHeader = context->oformat->flags & AVFMT_GLOBALHEADER;
    for (const auto& input : inputs_) {
        NSErrorPtr reason;
        if (!input->openEncoder(*this, globalHeader, &reason)) {
            fail(reason->localizedDescription());
            return false;
        }
        AVStream* stream = avformat_new_stream(context, nullptr);
        // Copied after the encoder is open, when its setup data for the header exists.
        avcodec_parameters_from_context(stream->codecpar, input->encoder_->codec.get());
        stream->time_base = input->encoder_->codec->time_base;
        if (input->mediaType() == AVMediaTypeVideo)
            ffmpeg::setStreamTransform(stream, input->transform());
        input->encoder_->stream = stream;
    }
    status = avio_open(&context->pb, path_.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
        fail("cannot open the file: " + ffmpeg::errorText(status));
        return false;
    }
    AVDictionary* options = nullptr;
    // The muxer moves the index to the front in an extra pass when the trailer is written, which
    // makes finishing take longer.
    if (optimizeForNetworkUse_)
        av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(context, &options);
    // avformat_write_header leaves options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (status < 0) {
        fail("cannot write the header: " + ffmpeg::errorText(status));
        return false;
    }
    muxer->headerWritten = true;
    {
        // Stored before the status becomes Writing, because that status is what lets inputs send
        // packets here.
        std::lock_guard lock(muxMutex_);
        muxer_ = std::move(muxer);
    }
    status_ = AVAssetWriterStatus::Writing;
    // Dispatched only now, since a block run earlier would find its input not ready. The exchange
    // empties the slot, so each parked block runs once.
    for (const auto& input : inputs_) {
        if (input->requestBlock_)
            dispatch_async(input->requestQueue_, std::exchange(input->requestBlock_, nullptr));
    }
    return true;
}

// Inputs may append on different queues, so the lock serializes them. The muxer orders packets
// across streams by time and takes over the packet's data, leaving `packet` blank for encode to
// reuse.
bool AVAssetWriter::writePacket(AVAssetWriterInput& input, AVPacket* packet) {
    std::lock_guard lock(muxMutex_);
    if (!muxer_ || muxer_->closed || status_ != AVAssetWriterStatus::Writing)
        return false;
    int status = av_interleaved_write_frame(muxer_->context.get(), packet);
    // File output is buffered, so a failed disk write may show up only in the I/O context and not
    // in the return value.
    if (status >= 0 && muxer_->context->pb->error < 0)
        status = muxer_->context->pb->error;
    if (status < 0) {
        fail("writing failed: " + ffmpeg::errorText(status));
        return false;
    }
    return true;
}

// Inputs are drained before muxMutex_ is taken, because their last packets take that same
// non-recursive lock in writePacket. The handler runs even when nothing was being written, so it
// has to check the status.
void AVAssetWriter::finishWritingWithCompletionHandler(std::function<void()> handler) {
    auto self = this->self<AVAssetWriter>();
    for (const auto& input : inputs_) input->markAsFinished();
    {
        std::lock_guard lock(muxMutex_);
        if (muxer_ && !muxer_->closed && status_ == AVAssetWriterStatus::Writing) {
            int status = av_write_trailer(muxer_->context.get());
            if (status >= 0 && muxer_->context->pb->error < 0)
                status = muxer_->context->pb->error;
            // Closes the file even if the trailer failed. Closing flushes the last buffered bytes,
            // so its result counts too, though a trailer error is reported first.
            int closed = avio_closep(&muxer_->context->pb);
            muxer_->closed = true;
            if (status < 0 || closed < 0)
                fail("finishing the file failed: " + ffmpeg::errorText(status < 0 ? status : closed));
            else
                status_ = AVAssetWriterStatus::Completed;
        }
    }
    if (handler)
        dispatch_async(dispatch_get_global_queue(), [self, handler = std::move(handler)] { handler(); });
}

// Changes the status before waiting for muxMutex_, so inputs on other threads stop at their next
// status check.
void AVAssetWriter::cancelWriting() {
    auto current = status_.load();
    if (current == AVAssetWriterStatus::Completed)
        return;
    // A failed writer keeps its status and error; its partial file goes all the same.
    while ((current == AVAssetWriterStatus::Unknown || current == AVAssetWriterStatus::Writing) &&
           !status_.compare_exchange_weak(current, AVAssetWriterStatus::Cancelled)) {
    }
    std::lock_guard lock(muxMutex_);
    if (muxer_ && !muxer_->closed) {
        // Closed without a trailer, as the file is about to be removed.
        avio_closep(&muxer_->context->pb);
        muxer_->closed = true;
    }
    std::error_code ec;
    // With the error code, a missing file or a failed removal throws nothing.
    std::filesystem::remove(path_, ec);
}
