/*
 * Compresses photos inside the call itself and videos through long-running jobs, and lets the
 * script cancel a job or delete an output folder. Video jobs sit in videoCompressions_ under their
 * upload id, from just before they start until their promise settles; tablesMutex_ guards that
 * table. Settling a job takes the mutex to remove the entry, so jobs are started and stopped with
 * the mutex released.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <regex>

#include "modules/media/Compression/RNVideoCompression.h"
#include "modules/media/RNMediaManagerV2.h"
#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSFileSystemRepresentation.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"

namespace {

const char* const kCompressPhotoNotSuccess = "CompressPhotoNotSuccess";

// Reads the wanted pixel length of the longer side, dropping the fraction: 1080.9 gives 1080. A
// missing, non-numeric or NaN value gives 0. The clamp comes before the cast because converting an
// out-of-range double to int32_t is undefined behaviour.
int32_t photoResolutionFrom(const ScriptValue& quality) {
    auto found = quality.is_object() ? quality.find("resolution") : quality.end();
    if (!quality.is_object() || found == quality.end() || !found->is_number())
        return 0;
    double value = found->get<double>();
    return std::isnan(value)
               ? 0
               : static_cast<int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

std::string lowercaseExtensionOf(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return NSStringExtensionMethods::lowercaseString(std::move(extension));
}

// Whether `path` lies in an output folder of the compressions: Documents/compressed_<digits>/.
bool isCompressedOutput(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto documents = fs::weakly_canonical(
        NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front(), ec);
    // Canonical paths resolve "..", "." and symbolic links, so the test sees the real location.
    // The file must lie directly in the output folder: compressed_42/a.mp4 passes,
    // compressed_42/sub/a.mp4 does not.
    auto folder = fs::weakly_canonical(path, ec).parent_path();
    static const std::regex outputFolder("compressed_[0-9]+");
    return !ec && folder.parent_path() == documents &&
           std::regex_match(folder.filename().string(), outputFolder);
}

// A URI or path whose NUL would cut it short where the system reads it ("x.mp4\0.txt"
// would be "x.mp4"); refused with a clear message.
bool rejectsNUL(const std::string& text, const char* code, const RCTPromiseRejectBlock& reject) {
    // Empty text passes here and is left to the caller's own handling.
    if (text.empty() || hasFileSystemRepresentation(text))
        return false;
    reject(code, "Not a file path: the text holds a NUL character", nullptr);
    return true;
}

}  // namespace

void RNMediaManagerV2::compressPhoto(ScriptMap item, RCTPromiseResolveBlock resolve,
                                     RCTPromiseRejectBlock reject) {
    ScriptValue quality = item->value("quality", ScriptValue::object());
    int32_t resolution = photoResolutionFrom(quality);
    // Only the JPEG branch uses the level; a PNG ignores it.
    double level =
        quality.is_object() && quality.contains("compressionLevel") && quality["compressionLevel"].is_number()
            ? quality["compressionLevel"].get<double>()
            : 0.6;
    // A resolution of -1 asks for no compression: the item goes back as it came, with nothing
    // loaded or written.
    if (resolution == -1) {
        resolve(*item);
        return;
    }
    if (rejectsNUL(script::stringForKey(*item, "uri").value_or(""), kCompressPhotoNotSuccess, reject))
        return;
    // The callback captures locals by reference, so it has to run before getImage returns. The
    // flag keeps a second call from settling the promise again, and shows afterwards whether the
    // callback ran at all.
    bool settled = false;
    RNUploadUtils::getImage(*item, true, [&](const UIImagePtr& image, const std::string& sourceName) {
        if (settled)
            return;
        settled = true;
        if (!image) {
            reject(kCompressPhotoNotSuccess, "Unable to load the photo", nullptr);
            return;
        }
        CGSize target = RNVideoCompression::resize(image->size(), static_cast<float>(resolution));
        // The format follows the source name, ignoring case: "a.PNG" stays PNG, while every other
        // extension, or none, becomes JPEG.
        bool png = lowercaseExtensionOf(sourceName) == "png";
        // JPEG has no alpha channel, so only its renderer is opaque; PNG keeps transparency.
        auto rendered = UIGraphicsImageRenderer(target, 1, !png).imageWithActions([&](CGContext&) {
            image->drawInRect({{0, 0}, target});
        });
        auto data = !rendered ? std::nullopt
                    : png     ? CGImagePNGRepresentation(rendered->CGImage())
                              : CGImageJPEGData(rendered->CGImage(), static_cast<float>(level));
        if (!data) {
            reject(kCompressPhotoNotSuccess,
                   "Unable to encode the photo at " + std::to_string(int(target.width)) + " × " +
                       std::to_string(int(target.height)),
                   nullptr);
            return;
        }
        std::string name = RNVideoCompression::fileNameFromOrigin(sourceName, png ? "png" : "jpg");
        std::string path = RNVideoCompression::uriFromFileName(name);
        NSErrorPtr error;
        if (!fileio::writeFileAtomically(path, data->data(), data->size(), &error)) {
            reject(kCompressPhotoNotSuccess,
                   "Unable to write the compressed photo: " + (error ? error->localizedDescription() : path),
                   error);
            return;
        }
        // "uri" is a plain file path without a scheme, and the size in pixels is the one drawn,
        // not the source's.
        resolve({{"uri", path},
                 {"size", data->size()},
                 {"name", name},
                 {"width", target.width},
                 {"height", target.height}});
    });
    if (!settled)
        reject(kCompressPhotoNotSuccess, "Unable to load the photo", nullptr);
}

void RNMediaManagerV2::compressVideo(ScriptMap item, std::string uploadId, RCTPromiseResolveBlock resolve,
                                     RCTPromiseRejectBlock reject) {
    if (rejectsNUL(script::stringForKey(*item, "uri").value_or(""), "CompressVideoNotSuccess", reject))
        return;
    std::shared_ptr<RNVideoCompression> job;
    {
        // The lookup and the insertion share one lock, so two calls with the same upload id can't
        // both start a job.
        std::lock_guard lock(tablesMutex_);
        if (videoCompressions_.count(uploadId)) {
            reject("CompressVideoNotSuccess", "Compression for UploadID \"" + uploadId + "\" already started",
                   nullptr);
            return;
        }
        // The module owns the job through the table, so a strong pointer back from the job's
        // callbacks would keep both alive in a cycle.
        std::weak_ptr<RNMediaManagerV2> weakSelf = self<RNMediaManagerV2>();
        // Runs before the promise settles, so a script that reacts to the result can use the same
        // upload id again at once.
        auto removeEntry = [weakSelf, uploadId] {
            if (auto module = weakSelf.lock()) {
                std::lock_guard lock(module->tablesMutex_);
                module->videoCompressions_.erase(uploadId);
            }
        };
        job = RNVideoCompression::compressionWithItem(
            *item, uploadId, weakSelf,
            [removeEntry, resolve](const ScriptValue& value) {
                removeEntry();
                resolve(value);
            },
            [removeEntry, reject](const std::string& code, const std::string& message,
                                  const NSErrorPtr& error) {
                removeEntry();
                reject(code, message, error);
            });
        videoCompressions_[uploadId] = job;
    }
    // A job can fail right here, for example on an unsupported URI, and its rejecter then takes
    // tablesMutex_. That is why start() runs after the lock is released and the entry is stored.
    job->start();
}

void RNMediaManagerV2::compressedRemove(ScriptMap config, RCTPromiseResolveBlock resolve,
                                        RCTPromiseRejectBlock reject) {
    std::string path = script::stringForKey(*config, "uri").value_or("");
    if (rejectsNUL(path, "CompressedRemoveNotAllowed", reject))
        return;
    // Removing the parent of any path a script names could empty any folder of the app.
    if (path.empty() || !isCompressedOutput(path)) {
        reject("CompressedRemoveNotAllowed", "Only compressed outputs can be removed: \"" + path + "\"",
               nullptr);
        return;
    }
    std::error_code ec;
    // Each output has a folder of its own, so the whole folder goes, not just the file. A folder
    // that is already gone still resolves true.
    std::filesystem::remove_all(std::filesystem::weakly_canonical(path, ec).parent_path(), ec);
    resolve(true);
}

// Resolves true for an unknown or finished upload id too. The promise of compressVideo settles
// separately: a stop that comes first resolves it with null.
void RNMediaManagerV2::compressionCancel(std::string uploadId, RCTPromiseResolveBlock resolve,
                                         RCTPromiseRejectBlock) {
    // The copied pointer keeps the job alive after the lock is released. stop() settles the job,
    // which removes its entry under this same mutex.
    std::shared_ptr<RNVideoCompression> job;
    {
        std::lock_guard lock(tablesMutex_);
        auto found = videoCompressions_.find(uploadId);
        if (found != videoCompressions_.end())
            job = found->second;
    }
    if (job)
        job->stop();
    resolve(true);
}
