/*
 * Exports an asset to a new file on a background queue, either by copying its packets or by
 * decoding and encoding them again, as the preset decides. The caller sets the path and options,
 * then starts the export; the queued block picks passThrough or reencode and hands the outcome to
 * end, which publishes the final status before the handler runs. Progress, status and the cancel
 * flag are atomics shared with the caller's threads, and the error has its own mutex. Both paths
 * look at the cancel flag between samples, so a cancel takes effect at the next one.
 */
#include "platform/avfoundation/AVAssetExportSession.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/avfoundation/AVAssetReader.h"
#include "platform/avfoundation/AVAssetWriter.h"
#include "platform/avfoundation/AVSampleHook.h"
#include "platform/avfoundation/FFmpegSupport.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"

std::optional<AVAssetExportPresetSettings> AVAssetExportPresetSettingsForPreset(const std::string& preset) {
    if (preset == AVAssetExportPresetLowQuality)
        return AVAssetExportPresetSettings{320, 400000, 64000};
    if (preset == AVAssetExportPresetMediumQuality)
        return AVAssetExportPresetSettings{640, 1500000, 128000};
    // Here 4 is a rate per pixel, as the last flag says, and not a whole bit rate; reencode
    // multiplies it by the frame's area.
    if (preset == AVAssetExportPresetHighestQuality)
        return AVAssetExportPresetSettings{0, 4, 192000, true};
    return std::nullopt;
}

// Scales by the longer side, so landscape and portrait get the same limit: at a limit of 640, 1920
// × 1080 becomes 640 × 360 and 1080 × 1920 becomes 360 × 640. A picture within the limit keeps its
// size, apart from the rounding to even sides.
CGSize AVAssetExportPresetOutputSize(const AVAssetExportPresetSettings& settings, CGSize naturalSize) {
    double w = naturalSize.width, h = naturalSize.height;
    double longest = std::max(w, h);
    if (settings.longestSide > 0 && longest > settings.longestSide) {
        double scale = settings.longestSide / longest;
        w = std::round(w * scale);
        h = std::round(h * scale);
    }
    // Rounds down to an even number but not below 2: 563 becomes 562, and 1, which would drop to
    // 0, becomes 2.
    auto even = [](double side) { return std::max(2.0, side - std::fmod(side, 2.0)); };
    return {even(w), even(h)};
}

std::shared_ptr<AVAssetExportSession> AVAssetExportSession::exportSessionWithAsset(
    const AVAssetPtr& asset, const std::string& preset) {
    if (!asset || !asset->isReadable())
        return nullptr;
    // Pass-through has no settings, so it is let in by name. Refusing unknown presets here is what
    // lets the export dereference the settings without a check.
    if (preset != AVAssetExportPresetPassthrough && !AVAssetExportPresetSettingsForPreset(preset))
        return nullptr;
    return createShared<AVAssetExportSession>(asset, preset);
}

NSErrorPtr AVAssetExportSession::error() const {
    std::lock_guard lock(errorMutex_);
    return error_;
}

void AVAssetExportSession::cancelExport() {
    cancelled_ = true;
}

// Records the outcome. The status is stored last, so a thread that sees Failed finds the error
// already set, and one that sees Completed finds progress at 1.
void AVAssetExportSession::end(AVAssetExportSessionStatus status, const NSErrorPtr& reason) {
    if (status == AVAssetExportSessionStatus::Failed) {
        std::lock_guard lock(errorMutex_);
        error_ =
            AVFoundationError(AVErrorUnknown, "The operation could not be completed: " +
                                                  (reason ? reason->localizedDescription() : std::string()));
    }
    if (status != AVAssetExportSessionStatus::Completed) {
        std::error_code ec;
        std::filesystem::remove(outputPath_, ec);
    } else {
        progress_ = 1;
    }
    status_ = status;
}

// Set the path, file type and network option before this call, because the queued block reads them
// without a lock. The block holds a shared pointer to the session, which keeps it alive until the
// handler has returned even if the caller lets go. Waiting is stored before the dispatch; stored
// after it, it could overwrite the block's Exporting.
void AVAssetExportSession::exportAsynchronouslyWithCompletionHandler(std::function<void()> handler) {
    auto self = this->self<AVAssetExportSession>();
    status_ = AVAssetExportSessionStatus::Waiting;
    dispatch_async(dispatch_get_global_queue(), [self, handler = std::move(handler)] {
        self->status_ = AVAssetExportSessionStatus::Exporting;
        NSErrorPtr reason;
        bool ok = false;
        std::error_code ec;
        if (std::filesystem::exists(self->outputPath_, ec)) {
            AVFoundationFail(&reason, "a file is already at " + self->outputPath_);
        } else if (self->preset_ == AVAssetExportPresetPassthrough) {
            ok = self->passThrough(&reason);
        } else {
            ok = self->reencode(*AVAssetExportPresetSettingsForPreset(self->preset_), &reason);
        }
        // The cancel flag is tested first, so a cancelled export ends as Cancelled whether its
        // path returned false or had just succeeded.
        self->end(self->cancelled_ ? AVAssetExportSessionStatus::Cancelled
                  : ok             ? AVAssetExportSessionStatus::Completed
                                   : AVAssetExportSessionStatus::Failed,
                  reason);
        if (handler)
            handler();
    });
}

// Copies the audio and video packets as they are into the new container.
bool AVAssetExportSession::passThrough(NSErrorPtr* reason) {
    auto input = ffmpeg::openInput(asset_->path(), reason);
    if (!input)
        return false;
    AVFormatContext* out = nullptr;
    int status = avformat_alloc_output_context2(&out, nullptr, ffmpeg::muxerName(outputFileType_),
                                                outputPath_.c_str());
    if (status < 0 || !out) {
        return AVFoundationFail(reason, ffmpeg::errorText(status));
    }
    ffmpeg::Output output(out);
    // Maps input stream indexes to output ones, with -1 for streams left out: data, video, audio
    // gives {-1, 0, 1}. The output numbers its streams without gaps, so the two can differ.
    std::vector<int> streamMap(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* in = input->streams[i];
        auto type = in->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) ||
            (in->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        AVStream* copy = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(copy->codecpar, in->codecpar);
        // Replaces the tag that the parameter copy brought along, since a tag from another
        // container may be one this muxer refuses.
        copy->codecpar->codec_tag = ffmpeg::codecTagKeptIn(out->oformat, in->codecpar);
        copy->time_base = in->time_base;
        if (type == AVMEDIA_TYPE_VIDEO)
            ffmpeg::setStreamTransform(copy, ffmpeg::streamTransform(in));
        streamMap[i] = copy->index;
    }
    if ((status = avio_open(&out->pb, outputPath_.c_str(), AVIO_FLAG_WRITE)) < 0) {
        return AVFoundationFail(reason, "cannot open the file: " + ffmpeg::errorText(status));
    }
    // The header call takes the options it knows and leaves the rest in the dictionary, so it is
    // freed afterwards whether or not the header was written.
    AVDictionary* options = nullptr;
    if (optimizeForNetworkUse_)
        av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(out, &options);
    av_dict_free(&options);
    if (status < 0) {
        return AVFoundationFail(reason, "cannot write the header: " + ffmpeg::errorText(status));
    }
    double duration = asset_->duration();
    auto packet = ffmpeg::makePacket();
    while (!cancelled_) {
        status = av_read_frame(input.get(), packet.get());
        if (status == AVERROR_EOF)
            break;
        if (status < 0) {
            return AVFoundationFail(reason, "reading failed: " + ffmpeg::errorText(status));
        }
        int target = streamMap[packet->stream_index];
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        AVStream* in = input->streams[packet->stream_index];
        double seconds = packet->pts == AV_NOPTS_VALUE ? 0 : packet->pts * av_q2d(in->time_base);
        AVRunSampleHook(in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? AVMediaTypeVideo : AVMediaTypeAudio,
                        seconds);
        // Without a known length progress stays at 0 until the end. The clamp covers timestamps
        // that are negative or run past the stated length.
        if (duration > 0)
            progress_ = static_cast<float>(std::clamp(seconds / duration, 0.0, 1.0));
        // avformat_write_header may have changed the output stream's time base, so it is read here
        // and not assumed equal to the input's. From 1/90000 to 1/15360, for example, a pts of
        // 180000 becomes 30720, still 2 seconds.
        av_packet_rescale_ts(packet.get(), in->time_base, out->streams[target]->time_base);
        packet->stream_index = target;
        // The packet's byte position belongs to the source file; -1 marks it as unknown in the new
        // one.
        packet->pos = -1;
        status = av_interleaved_write_frame(out, packet.get());
        // Output is buffered, so a failed disk write may show up in the I/O context and not in the
        // call's own result. The write call has taken over the packet's data, so no unref is
        // needed here.
        if (status >= 0 && out->pb->error < 0)
            status = out->pb->error;
        if (status < 0) {
            return AVFoundationFail(reason, "writing failed: " + ffmpeg::errorText(status));
        }
    }
    // Tested before the trailer, so that a source whose reading broke off is not finished off as a
    // complete file.
    if (input->pb && input->pb->error < 0) {
        return AVFoundationFail(reason, "reading failed: " + ffmpeg::errorText(input->pb->error));
    }
    if (cancelled_)
        return false;
    status = av_write_trailer(out);
    if (status >= 0 && out->pb->error < 0)
        status = out->pb->error;
    // Closing flushes the last buffered bytes and can itself fail, so its result counts as much as
    // the trailer's.
    int closed = avio_closep(&out->pb);
    if (status < 0 || closed < 0) {
        return AVFoundationFail(
            reason, "finishing the file failed: " + ffmpeg::errorText(status < 0 ? status : closed));
    }
    return true;
}

// Decodes every track and encodes it with the preset's settings, the earliest buffer
// first, on this one thread.
bool AVAssetExportSession::reencode(const AVAssetExportPresetSettings& settings, NSErrorPtr* reason) {
    NSErrorPtr error;
    auto reader = AVAssetReader::assetReaderWithAsset(asset_, &error);
    auto writer = reader ? AVAssetWriter::assetWriterWithPath(outputPath_, outputFileType_, &error) : nullptr;
    if (!writer)
        return AVFoundationFail(reason, error ? error->localizedDescription() : "cannot read the source");
    writer->setShouldOptimizeForNetworkUse(optimizeForNetworkUse_);
    // One source track on its way through: where its buffers come from, where they go, and the one
    // buffer read ahead so that its time can be compared with the other tracks'.
    struct Track {
        std::shared_ptr<AVAssetReaderTrackOutput> output;
        std::shared_ptr<AVAssetWriterInput> input;
        CMSampleBufferRef next;
        bool done = false;
    };
    std::vector<Track> tracks;
    for (const auto& track : asset_->tracks()) {
        Track entry;
        // Keeps the frames in the decoder's own pixel format, which spares the reader's conversion
        // to ARGB.
        entry.output = AVAssetReaderTrackOutput::create(track, {.decodedPixelFormat = true});
        if (track.mediaType == AVMediaTypeVideo) {
            // The size is that of the stored picture; the turn is passed on as the input's
            // transform, so it must not be applied to the size as well.
            CGSize size = AVAssetExportPresetOutputSize(settings, track.naturalSize);
            // For the highest preset, 1280 × 720 gives 921600 pixels × 4 = 3686400 bits per
            // second.
            long bitRate = settings.bitRatePerPixel ? long(size.width * size.height) * settings.videoBitRate
                                                    : settings.videoBitRate;
            entry.input =
                AVAssetWriterInput::videoInput({int(size.width), int(size.height), bitRate,
                                                track.nominalFrameRate > 0 ? track.nominalFrameRate : 30});
            entry.input->setTransform(track.preferredTransform);
        } else {
            entry.input = AVAssetWriterInput::audioInput({44100, 2, settings.audioBitRate});
        }
        reader->addOutput(entry.output);
        writer->addInput(entry.input);
        tracks.push_back(std::move(entry));
    }
    // Must run before the return on every failure past this point, as it also stops the writer.
    // The reader's error is preferred, then the writer's, then a general text.
    auto failure = [&] {
        auto e = reader->error() ? reader->error() : writer->error();
        writer->cancelWriting();
        return AVFoundationFail(reason, e ? e->localizedDescription() : "the export failed");
    };
    if (tracks.empty())
        return AVFoundationFail(reason, "the source has no audio or video");
    if (!reader->startReading() || !writer->startWriting())
        return failure();
    writer->startSessionAtSourceTime(0);
    double duration = asset_->duration();
    while (!cancelled_) {
        // Merges the tracks by time: refill each empty slot, then send the earliest buffer. With
        // video at 0 and 0.033 and audio at 0 and 0.023, the order is video 0, audio 0, audio
        // 0.023, video 0.033 if video is listed first, since a tie goes to the earlier track.
        Track* earliest = nullptr;
        for (auto& track : tracks) {
            if (!track.done && !track.next) {
                track.next = track.output->copyNextSampleBuffer();
                // A null buffer can mean the end of the track or a failure, and the reader's
                // status tells them apart. Taking a failure for the end would yield a shortened
                // file reported as complete.
                if (!track.next) {
                    if (reader->status() == AVAssetReaderStatus::Failed)
                        return failure();
                    track.done = true;
                    track.input->markAsFinished();
                }
            }
            if (track.next &&
                (!earliest || track.next->presentationTimeStamp() < earliest->next->presentationTimeStamp()))
                earliest = &track;
        }
        if (!earliest)
            break;
        double seconds = earliest->next->presentationTimeStamp();
        // The exchange empties the slot, which is what makes the next round read this track again.
        // The time was taken beforehand because the buffer is gone after this call.
        if (!earliest->input->appendSampleBuffer(std::exchange(earliest->next, nullptr)))
            return failure();
        if (duration > 0)
            progress_ = static_cast<float>(std::clamp(seconds / duration, 0.0, 1.0));
    }
    if (cancelled_) {
        reader->cancelReading();
        writer->cancelWriting();
        return false;
    }
    // The status is read straight after this call and no handler is passed, so the writer has to
    // be finished when the call returns.
    writer->finishWritingWithCompletionHandler(nullptr);
    if (writer->status() != AVAssetWriterStatus::Completed)
        return failure();
    return true;
}
