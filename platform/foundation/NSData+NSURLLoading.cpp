/*
 * Loads a URL synchronously on top of an asynchronous session. The caller puts a download record
 * on its own stack, registers it with the shared delegate under the task's identifier, starts the
 * task and sleeps on a condition variable. The session's callbacks fill the record under the
 * delegate's mutex until completion marks it done. The record must be registered before the task
 * is resumed and unregistered before the caller returns, since the delegate holds only a raw
 * pointer to it.
 */
#include "platform/foundation/NSData+NSURLLoading.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSURLSession.h"

namespace NSURLLoading {

namespace {

// One download, filled on the session's thread while its caller waits.
struct URLLoadingDownload {
    size_t maximumBytes = 0;
    std::vector<uint8_t> bytes;
    long statusCode = 0;
    bool done = false;
    bool failed = false;
};

// The session of every download: the default configuration, so that the app's registered
// protocols see these requests as any other. Its delegate stops a download at its limit
// rather than hold all of it.
class URLLoadingDelegate : public NSURLSessionDataDelegate {
public:
    void add(unsigned long task, URLLoadingDownload* download) {
        std::lock_guard lock(mutex_);
        downloads_[task] = download;
    }
    // Waits for the download's end (at most `seconds`); it is no longer the delegate's after.
    bool wait(const NSURLSessionTaskPtr& task, double seconds) {
        std::unique_lock lock(mutex_);
        // The reference is to the caller's record and not to the map's slot, so it can still be
        // read after the erase below. at() throws if the task was never added.
        auto& download = *downloads_.at(task->taskIdentifier());
        // The lock is released while waiting, which lets the callbacks in. The result is the value
        // of done at the end, so a time-out gives false.
        bool ended =
            changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return download.done; });
        // Erased while the lock is held: a callback that comes later finds no entry and leaves the
        // caller's stack alone.
        downloads_.erase(task->taskIdentifier());
        return ended && !download.failed;
    }

    void URLSessionDataTaskDidReceiveResponse(
        const std::shared_ptr<NSURLSession>&, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response,
        std::function<void(NSURLSessionResponseDisposition)> handler) override {
        {
            std::lock_guard lock(mutex_);
            if (auto* download = find(task))
                download->statusCode = response->statusCode();
        }
        // Called once the lock is released, so that code run by the handler can take the mutex.
        handler(NSURLSessionResponseDisposition::Allow);
    }
    void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>&,
                                          const std::shared_ptr<NSURLSessionTask>& task,
                                          const NSData& data) override {
        std::lock_guard lock(mutex_);
        auto* download = find(task);
        if (!download || download->failed)
            return;
        // Tested before appending, so the buffer never exceeds the limit. With a limit of 10 and 8
        // bytes held, a chunk of 3 makes 11 and fails the download, while a chunk of 2 still fits.
        if (download->bytes.size() + data.length() > download->maximumBytes) {
            download->failed = true;
            task->cancel();
            return;
        }
        download->bytes.insert(download->bytes.end(), data.bytes().begin(), data.bytes().end());
    }
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>&,
                                            const std::shared_ptr<NSURLSessionTask>& task,
                                            const NSErrorPtr& error) override {
        std::lock_guard lock(mutex_);
        auto* download = find(task);
        if (!download)
            return;
        // An earlier failure is kept. The status is still 0 if no response came, and then only the
        // error decides.
        download->failed = download->failed || error || download->statusCode >= 400;
        download->done = true;
        changed_.notify_all();
    }

private:
    URLLoadingDownload* find(const std::shared_ptr<NSURLSessionTask>& task) {
        auto found = downloads_.find(task->taskIdentifier());
        return found == downloads_.end() ? nullptr : found->second;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<unsigned long, URLLoadingDownload*> downloads_;
};

// The delegate is declared first because members are initialised in order and the session's
// initialiser uses it.
struct URLLoadingSession {
    std::shared_ptr<URLLoadingDelegate> delegate = std::make_shared<URLLoadingDelegate>();
    NSURLSessionPtr session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::defaultSessionConfiguration(), delegate);
};

URLLoadingSession& loadingSession() {
    // Never destroyed, so callbacks still running at process exit find a live delegate.
    static auto* shared = new URLLoadingSession;
    return *shared;
}

std::optional<NSData> fileContents(const NSURL& url, size_t maximumBytes) {
    std::vector<uint8_t> bytes;
    if (!fileio::readRegularFile(url.path(), maximumBytes, bytes))
        return std::nullopt;
    return NSData(std::move(bytes));
}

}  // namespace

std::optional<NSData> dataWithContentsOfURL(const std::string& text, const NSURLLoadingOptions& options) {
    auto url = NSURL::URLWithString(text);
    // A text that is no URL, or has no scheme, becomes an empty scheme and is turned away below,
    // so url is not null wherever it is used.
    std::string scheme = NSStringExtensionMethods::lowercaseString(url ? url->scheme().value_or("") : "");
    if (scheme == "file" && options.allowFileURLs)
        return fileContents(*url, options.maximumBytes);
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    NSURLRequest request(url);
    request.setTimeoutInterval(static_cast<double>(options.connectTimeoutSeconds));
    auto& shared = loadingSession();
    URLLoadingDownload download;
    download.maximumBytes = options.maximumBytes;
    auto task = shared.session->dataTaskWithRequest(request);
    shared.delegate->add(task->taskIdentifier(), &download);
    task->resume();
    // False covers both a time-out and a failed download. The record is already unregistered, so
    // the cancel cannot write to it.
    if (!shared.delegate->wait(task, static_cast<double>(options.transferTimeoutSeconds))) {
        task->cancel();
        return std::nullopt;
    }
    return NSData(std::move(download.bytes));
}

}  // namespace NSURLLoading
