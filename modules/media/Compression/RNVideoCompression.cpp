/*
 * Takes one video from its URI to a compressed file and a settled promise. After loading, a known
 * preset id goes to an export session; without a usable preset or session, or when the export
 * fails, the tracks are re-encoded one by one through a reader and a writer. Completion, failure
 * and stop() compete for the promise, and takeSettlers lets the first one win and deletes the
 * output folder unless it succeeded. stateMutex_ guards the callbacks and the objects a stop must
 * cancel, while tracks_ and activeTimer_ are touched on the main queue.
 */
#include "modules/media/Compression/RNVideoCompression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <random>

#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSThread.h"

namespace {

const char* const kCompressVideoNotSuccess = "CompressVideoNotSuccess";

// Maps the script's quality ids to export presets; an id outside this table leads to the
// re-encoding path. The map is allocated once and never destroyed, so work still running at exit
// can read it.
const std::map<std::string, std::string>& exportPresets() {
    static const auto* presets = new std::map<std::string, std::string>{
        {"LOW", AVAssetExportPresetLowQuality},
        {"MEDIUM", AVAssetExportPresetMediumQuality},
        {"HIGH", AVAssetExportPresetHighestQuality},
        {"ORIGINAL", AVAssetExportPresetPassthrough},
    };
    return *presets;
}

// A number of the scripts as a signed 32-bit integer (truncated, clamped; not a number is 0).
int32_t int32From(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

// Answers nullopt rather than 0, so the caller can tell a missing setting from a real zero.
std::optional<double> numberForKey(const ScriptValue& map, const char* key) {
    auto found = map.is_object() ? map.find(key) : map.end();
    if (!map.is_object() || found == map.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

// A dispatch_sync to the main queue from the main thread would deadlock, so there the block runs
// directly. Either way the caller waits, which lets blocks capture its locals by reference.
void runOnMainQueue(const std::function<void()>& block) {
    if (NSThread::isMainThread())
        block();
    else
        dispatch_sync(dispatch_get_main_queue(), block);
}

}  // namespace

// Only fills in the job; nothing runs until start(), which gives the caller time to register it
// first.
std::shared_ptr<RNVideoCompression> RNVideoCompression::compressionWithItem(
    const ScriptValue& item, std::string uploadId, std::weak_ptr<RCTEventEmitter> eventEmitter,
    RCTPromiseResolveBlock resolver, RCTPromiseRejectBlock rejecter) {
    auto job = std::make_shared<RNVideoCompression>();
    job->item_ = item;
    job->uploadId_ = std::move(uploadId);
    job->eventEmitter_ = std::move(eventEmitter);
    job->resolver_ = std::move(resolver);
    job->rejecter_ = std::move(rejecter);
    job->quality_ = item.value("quality", ScriptValue::object());
    job->uri_ = script::stringForKey(item, "uri").value_or("");
    return job;
}

// Also creates the folder, named so that isCompressedOutput recognises it later. A failure to
// create it is not reported here but shows when the file is written.
std::string RNVideoCompression::uriFromFileName(const std::string& fileName) {
    // The generator is shared by photo and video compressions on different threads, and
    // std::mt19937 has no locking of its own.
    static std::mutex randomMutex;
    static std::mt19937 random{std::random_device{}()};
    uint32_t number;
    {
        std::lock_guard lock(randomMutex);
        number = random();
    }
    auto documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front();
    std::string folder = documents + "/compressed_" + std::to_string(number);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + fileName;
}

// Replaces the last extension: "clip.final.MOV" with "mp4" gives "clip.final.mp4". A leading dot
// does not count as an extension, so ".mov" becomes ".mov.mp4", and "clip" becomes "clip.mp4".
std::string RNVideoCompression::fileNameFromOrigin(const std::string& origin, const std::string& extension) {
    auto dot = origin.find_last_of('.');
    std::string stem = dot == std::string::npos || dot == 0 ? origin : origin.substr(0, dot);
    return stem + "." + extension;
}

// Sets the longer side to the resolution and scales the other, rounding down: 1920 × 1080 at 1280
// gives 1280 × 720, and 1080 × 1920 gives 720 × 1280. Smaller sources are enlarged, since nothing
// caps the result.
CGSize RNVideoCompression::resize(CGSize size, float resolution) {
    double r = resolution;
    if (size.width > size.height)
        return {double(int32From(r)), std::floor(size.height * r / size.width)};
    // Reached when the width is not larger, so an empty size ends here instead of dividing by
    // zero.
    if (size.height <= 0)
        return {0, 0};
    return {std::floor(size.width * r / size.height), double(int32From(r))};
}

// Finished tracks have left the list and count as 1. With two tracks, one finished and the other
// at 0.5, the result is (0.5 + 1) / 2 = 0.75. The min keeps the unsigned subtraction from
// wrapping.
float RNVideoCompression::progressOfTracks(const std::vector<float>& listedProgress, size_t trackCount) {
    if (trackCount == 0)
        return 0;
    float total = 0;
    for (float progress : listedProgress) total += progress;
    total += float(trackCount - std::min(trackCount, listedProgress.size()));
    return total / float(trackCount);
}

// Moves both callbacks out under the lock, so just one caller can settle the promise; later
// callers get false. The inner scope ends before the discard, which locks the same mutex.
bool RNVideoCompression::takeSettlers(RCTPromiseResolveBlock* resolve, RCTPromiseRejectBlock* reject,
                                      bool succeeded) {
    {
        std::lock_guard lock(stateMutex_);
        if (!resolver_ && !rejecter_)
            return false;
        *resolve = std::exchange(resolver_, nullptr);
        *reject = std::exchange(rejecter_, nullptr);
        succeeded_ = succeeded;
    }
    // Before the script hears of it: a promise that did not get the file finds no file.
    discardOutputUnlessSucceeded();
    return true;
}

// Can run more than once: a completion that arrives after a stop calls it again for files written
// since. An empty outputUri_ means no folder was made yet.
void RNVideoCompression::discardOutputUnlessSucceeded() {
    std::lock_guard lock(stateMutex_);
    if (succeeded_ || outputUri_.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(outputUri_).parent_path(), ec);
}

void RNVideoCompression::start() {
    auto self = this->self<RNVideoCompression>();
    if (!RNUploadUtils::isFile(uri_) && !RNUploadUtils::isAsset(uri_)) {
        fail("Unable to load the video: unsupported URI \"" + uri_ + "\"");
        return;
    }
    // The callback's `self` keeps the job alive while the video loads. The mutex is not held here,
    // because videoDidLoad takes it.
    auto requestId = RNUploadUtils::getVideo(
        uri_, nullptr,
        [self](const AVAssetPtr& video, const std::string& name) { self->videoDidLoad(video, name); });
    // If a stop came before the id was known, there is nothing left to cancel it with, so the id
    // is not kept; videoDidLoad then drops the video because canceled_ is set.
    std::lock_guard lock(stateMutex_);
    if (!canceled_)
        imageRequestId_ = requestId;
}

void RNVideoCompression::videoDidLoad(const AVAssetPtr& video, const std::string& name) {
    if (canceled_)
        return;
    if (!video || !video->isReadable()) {
        fail("Unable to load the video: " +
             (video ? video->readError()->localizedDescription() : std::string("no such item")));
        return;
    }
    // A photo or a sound would come out as a one-frame or a blank movie.
    if (video->tracksWithMediaType(AVMediaTypeVideo).empty()) {
        fail("Unable to compress \"" + name + "\": it has no video track");
        return;
    }
    std::string extension = std::filesystem::path(name).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    extension = NSStringExtensionMethods::lowercaseString(std::move(extension));
    // The container follows the source: "a.MOV" stays a QuickTime movie, and "a.m4v" or a name
    // without an extension becomes an MPEG-4 file ending in "mp4".
    std::string fileType = AVFileTypeMPEG4;
    std::string outputExtension = "mp4";
    if (extension == "mov") {
        fileType = AVFileTypeQuickTimeMovie;
        outputExtension = "mov";
    } else if (extension == "hevc") {
        outputExtension = "hevc";  // an MPEG-4 file that keeps the source's extension
    }
    {
        // The folder is made under the lock that a stop takes to remove it, so a stop
        // either comes first (and nothing is made) or finds the folder to remove.
        std::lock_guard lock(stateMutex_);
        if (canceled_ || !resolver_)
            return;
        avAsset_ = video;
        originalFileName_ = name;
        outputFileType_ = fileType;
        outputFileName_ = fileNameFromOrigin(name, outputExtension);
        outputUri_ = uriFromFileName(outputFileName_);
    }
    compressWithExportSession();
}

// Passing nullptr to the re-encoding path means that no export was tried; a failed export passes
// its error instead.
void RNVideoCompression::compressWithExportSession() {
    std::string id = script::stringForKey(quality_, "id").value_or("");
    auto preset = exportPresets().find(id);
    if (preset == exportPresets().end()) {
        compressWithUltimateWithExportError(nullptr);
        return;
    }
    auto session = AVAssetExportSession::exportSessionWithAsset(avAsset_, preset->second);
    if (!session) {
        compressWithUltimateWithExportError(nullptr);
        return;
    }
    {
        // stop() sets canceled_ before it takes this lock. So either the flag is seen here, or the
        // stop finds the stored session and cancels it.
        std::lock_guard lock(stateMutex_);
        if (canceled_)
            return;
        exportSession_ = session;
    }
    scheduleProgressTimer([session] { return session->progress(); });
    session->setOutputPath(outputUri_);
    session->setOutputFileType(outputFileType_);
    session->setShouldOptimizeForNetworkUse(true);
    auto self = this->self<RNVideoCompression>();
    session->exportAsynchronouslyWithCompletionHandler([self, session] {
        self->invalidateTimer();
        // A stop may have removed the folder while the export still wrote into it.
        if (self->canceled_) {
            self->discardOutputUnlessSucceeded();
            return;
        }
        switch (session->status()) {
            case AVAssetExportSessionStatus::Failed: {
                {
                    // The failed session is dropped before re-encoding, so a later stop deals with
                    // the reader and writer alone.
                    std::lock_guard lock(self->stateMutex_);
                    self->exportSession_ = nullptr;
                }
                if (!self->canceled_)
                    self->compressWithUltimateWithExportError(session->error());
                break;
            }
            case AVAssetExportSessionStatus::Completed:
                self->notifyDone();
                break;
            default:
                break;
        }
    });
}

// Re-encodes every audio and video track with the script's bit rates and resolution. When it
// follows a failed export, `details` adds that export's error to the reader or writer error, so
// the rejection carries both causes.
void RNVideoCompression::compressWithUltimateWithExportError(const NSErrorPtr& exportError) {
    auto details = [&](const NSErrorPtr& error) {
        ScriptValue map = {{"underlyingError", error ? error->localizedDescription() : std::string()}};
        if (exportError)
            map["exportError"] = exportError->localizedDescription();
        return map;
    };
    auto audioBitRate = numberForKey(quality_, "audioBitRate");
    auto videoBitRate = numberForKey(quality_, "videoBitRate");
    auto resolution = numberForKey(quality_, "resolution");

    NSErrorPtr error;
    auto reader = AVAssetReader::assetReaderWithAsset(avAsset_, &error);
    if (!reader) {
        fail("Unable to create AVAssetReader: " + error->localizedDescription(), details(error));
        return;
    }
    auto writer = AVAssetWriter::assetWriterWithPath(outputUri_, outputFileType_, &error);
    if (!writer) {
        fail("Unable to create AVAssetWriter: " + error->localizedDescription(), details(error));
        return;
    }
    writer->setShouldOptimizeForNetworkUse(true);

    std::vector<std::shared_ptr<RNCompressionTrackInfo>> tracks;
    auto audio = avAsset_->tracksWithMediaType(AVMediaTypeAudio);
    auto video = avAsset_->tracksWithMediaType(AVMediaTypeVideo);
    // A setting is required only if a track needs it: a silent movie works without "audioBitRate".
    // The check also has to precede the loops, which dereference these optionals.
    if ((!audio.empty() && !audioBitRate) || (!video.empty() && (!videoBitRate || !resolution))) {
        fail("Unable to re-encode without \"audioBitRate\", \"videoBitRate\" and \"resolution\"");
        return;
    }
    for (const auto& track : audio) {
        auto output = AVAssetReaderTrackOutput::create(track);
        if (!reader->canAddOutput(output)) {
            fail("Unable to add asset audio reader track output");
            return;
        }
        reader->addOutput(output);
        auto input = AVAssetWriterInput::audioInput({44100, 2, long(std::max(0.0, *audioBitRate))});
        writer->addInput(input);
        tracks.push_back(RNCompressionTrackInfo::infoWithTrack(track, output, input));
    }
    for (const auto& track : video) {
        auto output = AVAssetReaderTrackOutput::create(track);
        if (!reader->canAddOutput(output)) {
            fail("Unable to add asset video reader track output");
            return;
        }
        reader->addOutput(output);
        // naturalSize is the stored size before rotation, and the transform is copied unchanged. A
        // portrait clip stored as 1920 × 1080 is encoded at resolution 1280 as 1280 × 720 and
        // shown as 720 × 1280.
        CGSize size = resize(track.naturalSize, static_cast<float>(*resolution));
        auto input = AVAssetWriterInput::videoInput(
            {int(size.width), int(size.height), long(std::max(0.0, *videoBitRate)), track.nominalFrameRate});
        input->setTransform(track.preferredTransform);
        writer->addInput(input);
        tracks.push_back(RNCompressionTrackInfo::infoWithTrack(track, output, input));
    }
    {
        // From here on stop() and fail() can find the reader and writer. A stop that came earlier
        // could not cancel them, so it is caught by the flag.
        std::lock_guard lock(stateMutex_);
        if (canceled_)
            return;
        assetReader_ = reader;
        assetWriter_ = writer;
    }
    if (!writer->startWriting()) {
        fail("Unable to create AVAssetWriter: " + writer->error()->localizedDescription(),
             details(writer->error()));
        return;
    }
    if (!reader->startReading()) {
        fail("Unable to create AVAssetReader: " + reader->error()->localizedDescription(),
             details(reader->error()));
        return;
    }
    // AVAssetWriter needs startWriting before this call, and this call before the first appended
    // buffer, so the pumps are started last.
    writer->startSessionAtSourceTime(0);
    // Kept apart from tracks_, which shrinks as tracks finish, so that the average is still taken
    // over all of them.
    trackCount_ = tracks.size();
    duration_ = avAsset_->duration();
    auto self = this->self<RNVideoCompression>();
    // Must be in place before a pump starts: trackDidFinish takes an empty list to mean that the
    // last track is done.
    runOnMainQueue([&] { tracks_ = tracks; });
    scheduleProgressTimer([self] {
        std::vector<float> listed;
        for (const auto& info : self->tracks_) listed.push_back(info->progress.load());
        return progressOfTracks(listed, self->trackCount_);
    });
    for (const auto& info : tracks) {
        // Each track has its own serial queue, so audio and video advance side by side while one
        // track's pump never overlaps itself.
        auto queue = dispatch_queue_create("TrackCompression");
        info->writerInput->requestMediaDataWhenReadyOnQueue(queue, [self, info] { self->pump(info); });
    }
}

// Called whenever the writer input wants data; it copies buffers until the input is full, then
// returns and waits for the next call. The flags are read before each buffer, so a stop or another
// track's failure ends the loop quickly.
void RNVideoCompression::pump(const std::shared_ptr<RNCompressionTrackInfo>& info) {
    auto self = this->self<RNVideoCompression>();
    while (info->writerInput->isReadyForMoreMediaData()) {
        if (canceled_ || finished_)
            return;
        auto buffer = info->readerOutput->copyNextSampleBuffer();
        if (buffer) {
            if (!info->writerInput->appendSampleBuffer(buffer)) {
                auto error = assetWriter_->error();
                fail("Unable to write the compressed video: " +
                     (error ? error->localizedDescription() : std::string("the writer stopped")));
                return;
            }
            // A buffer at 3 s of a 12 s video sets 0.25. An unknown or zero duration leaves the
            // progress at 0 rather than dividing by it.
            if (duration_ > 0)
                info->progress = static_cast<float>(buffer->presentationTimeStamp() / duration_);
            continue;
        }
        // A null buffer means either the end of the track or a read error, and only the reader's
        // status tells them apart. Without this check a broken source would pass for a complete,
        // shorter video.
        if (assetReader_->status() == AVAssetReaderStatus::Failed) {
            fail("Unable to read the source video: " + assetReader_->error()->localizedDescription());
            return;
        }
        // Tells the writer to expect no more from this input and ends the calls to pump.
        info->writerInput->markAsFinished();
        if (!finished_)
            dispatch_async(dispatch_get_main_queue(), [self, info] { self->trackDidFinish(info); });
        return;
    }
}

// Runs on the main queue, so tracks that end together are removed one after the other and only the
// last one goes on to finish the file.
void RNVideoCompression::trackDidFinish(const std::shared_ptr<RNCompressionTrackInfo>& info) {
    std::erase(tracks_, info);
    if (!tracks_.empty() || finished_)
        return;
    invalidateTimer();
    finished_ = true;
    if (canceled_)
        return;
    auto self = this->self<RNVideoCompression>();
    // The writer drains its encoders and moves the index to the front; that takes long
    // enough to stay off the main queue.
    dispatch_async(dispatch_get_global_queue(), [self] { self->finishWriting(); });
}

// Success is decided by the writer's status after it has finished, since errors can still surface
// while it completes the file.
void RNVideoCompression::finishWriting() {
    auto self = this->self<RNVideoCompression>();
    assetWriter_->finishWritingWithCompletionHandler([self] {
        self->assetReader_->cancelReading();
        // A stop during this last phase may have removed the folder before the writer was done
        // with it, so the folder is removed again.
        if (self->canceled_) {
            self->discardOutputUnlessSucceeded();
            return;
        }
        if (self->assetWriter_->status() != AVAssetWriterStatus::Completed) {
            auto error = self->assetWriter_->error();
            self->fail("Unable to write the compressed video: " +
                       (error ? error->localizedDescription() : std::string("the writer stopped")));
            return;
        }
        self->notifyDone();
    });
}

// The emitter is held weakly: once the module is gone, progress events are dropped and the job
// goes on.
void RNVideoCompression::notifyProgress(float progress) {
    if (auto emitter = eventEmitter_.lock())
        emitter->sendEventWithName("compressionProgressUpdated",
                                   {{"progress", progress}, {"uploadId", uploadId_}});
}

// Both the export and the re-encoding end here. Size and duration are read from the written file,
// and an unreadable size turns the result into a failure.
void RNVideoCompression::notifyDone() {
    if (canceled_)
        return;
    auto size = RNUploadUtils::getFileSize(outputUri_);
    if (!size) {
        fail("Unable to read the size of the compressed video");
        return;
    }
    auto tracks = avAsset_->tracksWithMediaType(AVMediaTypeVideo);
    CGSize shown = tracks.empty() ? CGSize{} : AVAssetTrackPresentationSize(tracks.front());
    ScriptValue result = {{"uri", outputUri_},
                          {"name", outputFileName_},
                          {"width", shown.width},
                          {"height", shown.height},
                          {"duration", AVURLAsset::URLAssetWithPath(outputUri_)->duration()},
                          {"size", *size}};
    RCTPromiseResolveBlock resolve;
    RCTPromiseRejectBlock reject;
    // A stop can still arrive after the check at the top; it then holds the callbacks, and this
    // result is dropped.
    if (takeSettlers(&resolve, &reject, true) && resolve)
        resolve(result);
}

// Setting finished_ first makes the other tracks' pumps return. The reader and writer are null
// when the failure comes before re-encoding, and they are cancelled outside the lock.
void RNVideoCompression::fail(const std::string& message, ScriptValue details) {
    finished_ = true;
    invalidateTimer();
    std::shared_ptr<AVAssetReader> reader;
    std::shared_ptr<AVAssetWriter> writer;
    {
        std::lock_guard lock(stateMutex_);
        reader = assetReader_;
        writer = assetWriter_;
    }
    if (reader)
        reader->cancelReading();
    if (writer)
        writer->cancelWriting();
    // A stop cancels the writer before it settles: a write that failed for that reason is
    // the stop's, which resolves null.
    if (canceled_)
        return;
    RCTPromiseResolveBlock resolve;
    RCTPromiseRejectBlock reject;
    if (takeSettlers(&resolve, &reject, false) && reject)
        reject(kCompressVideoNotSuccess, message,
               NSError::errorWithDomain(kCompressVideoNotSuccess, 0, std::move(details)));
}

// The exchange makes a second stop do nothing. The flag is set before anything is cancelled, so
// the errors that cancelling provokes are recognised in fail() and not reported.
void RNVideoCompression::stop() {
    if (canceled_.exchange(true))
        return;
    // Whichever stage the job has reached, its object is picked up here; the others are null, or
    // an invalid request id. Cancelling happens after the lock is released.
    PHImageRequestID requestId;
    std::shared_ptr<AVAssetExportSession> session;
    std::shared_ptr<AVAssetReader> reader;
    std::shared_ptr<AVAssetWriter> writer;
    {
        std::lock_guard lock(stateMutex_);
        requestId = std::exchange(imageRequestId_, PHInvalidImageRequestID);
        session = exportSession_;
        reader = assetReader_;
        writer = assetWriter_;
    }
    RNUploadUtils::cancelGetVideoOperation(requestId);
    if (session)
        session->cancelExport();
    if (reader)
        reader->cancelReading();
    if (writer)
        writer->cancelWriting();
    invalidateTimer();
    RCTPromiseResolveBlock resolve;
    RCTPromiseRejectBlock reject;
    // A stop is not an error for the script: the promise resolves with null.
    if (takeSettlers(&resolve, &reject, false) && resolve)
        resolve(ScriptValue());
}

// Sends progress every 0.2 seconds. The flags are tested on the main queue, where the timer is
// also invalidated, so a job that has already ended starts no new timer.
void RNVideoCompression::scheduleProgressTimer(std::function<float()> progress) {
    std::weak_ptr<RNVideoCompression> weakSelf = self<RNVideoCompression>();
    runOnMainQueue([&] {
        if (canceled_ || finished_)
            return;
        activeTimer_ = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [weakSelf, progress](NSTimer&) {
            if (auto self = weakSelf.lock())
                self->notifyProgress(progress());
        });
    });
}

// Off the main thread it only queues the work, so callers don't wait. When an export falls back to
// re-encoding, the old timer's removal is queued before the new timer is made, so the new one
// survives. Repeated calls find a null timer and do nothing.
void RNVideoCompression::invalidateTimer() {
    auto self = this->self<RNVideoCompression>();
    auto invalidate = [self] {
        if (auto timer = std::exchange(self->activeTimer_, nullptr))
            timer->invalidate();
    };
    if (NSThread::isMainThread())
        invalidate();
    else
        dispatch_async(dispatch_get_main_queue(), invalidate);
}
