#include "platform/foundation/NSURLSessionLoop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSURLSessionEngine.h"

namespace {

// Spare easy handles beyond this are cleaned up: a burst of parallel transfers leaves
// no more behind than a usual load reuses.
constexpr size_t kMostSpareEasyHandles = 16;

std::atomic<NSURLSessionLoop*> startedLoop{nullptr};

}  // namespace

NSURLSessionLoop& NSURLSessionLoop::shared() {
    static auto* loop = [] {
        auto* started = new NSURLSessionLoop;
        startedLoop = started;
        return started;
    }();
    return *loop;
}

NSURLSessionLoop* NSURLSessionLoop::startedIfAny() {
    return startedLoop.load();
}

NSURLSessionLoop::NSURLSessionLoop() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        std::fputs("libcurl cannot start\n", stderr);
        std::abort();
    }
    multi_ = curl_multi_init();
    // Other threads wake the loop through an event counter: libcurl's own wake-up is a
    // socket pair, whose send and drain cost several times more per post.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::lock_guard lock(mutex_);
    std::thread thread([this] { run(); });
    threadId_ = thread.get_id();
    thread.detach();
}

void NSURLSessionLoop::post(std::function<void()> block) {
    bool wake;
    {
        std::lock_guard lock(mutex_);
        // The loop looks at its queue before it waits again, and a queue that was not empty
        // has had its wake-up already: a wake-up costs a system call here and a needless
        // turn of the loop there.
        wake = commands_.empty() && !isCurrentThread();
        commands_.push_back(std::move(block));
    }
    if (wake)
        wakeUp();
}

void NSURLSessionLoop::addEngine(std::shared_ptr<NSURLSessionEngine> engine) {
    post([this, engine = std::move(engine)]() mutable { engines_.push_back(std::move(engine)); });
}

void NSURLSessionLoop::engineIsEnding() {
    std::lock_guard lock(mutex_);
    ++endingEngines_;
}

void NSURLSessionLoop::waitForEndingEngines() {
    // The loop's own thread, ending the process from a delegate call, cannot wait for
    // itself.
    if (isCurrentThread())
        return;
    {
        std::unique_lock lock(mutex_);
        engineEnded_.wait(lock, [&] { return endingEngines_ == 0; });
    }
    std::promise<void> closed;
    post([&] {
        closeIdleConnections();
        closed.set_value();
    });
    closed.get_future().wait();
}

CURL* NSURLSessionLoop::takeEasyHandle() {
    if (spareEasyHandles_.empty())
        return curl_easy_init();
    CURL* easy = spareEasyHandles_.back();
    spareEasyHandles_.pop_back();
    return easy;
}

void NSURLSessionLoop::returnEasyHandle(CURL* easy) {
    if (spareEasyHandles_.size() >= kMostSpareEasyHandles) {
        curl_easy_cleanup(easy);
        return;
    }
    // Every option goes back to libcurl's default, the header and body of the last
    // request and any authentication state with them; what stays is what the multi
    // handle shares (connections, resolved names).
    curl_easy_reset(easy);
    spareEasyHandles_.push_back(easy);
}

void NSURLSessionLoop::addTransfer(CURL* easy, NSURLSessionEngine* engine) {
    curl_easy_setopt(easy, CURLOPT_PRIVATE, engine);
    curl_multi_add_handle(multi_, easy);
    ++runningTransfers_;
}

void NSURLSessionLoop::removeTransfer(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    --runningTransfers_;
}

void NSURLSessionLoop::run() {
    {
        // The constructor has noted the thread's identity.
        std::lock_guard lock(mutex_);
    }
    NSThread::setCurrentThreadPerformer([this](std::function<void()> block) { post(std::move(block)); });
    for (;;) {
        std::deque<std::function<void()>> commands;
        {
            std::lock_guard lock(mutex_);
            commands.swap(commands_);
        }
        for (auto& command : commands) command();
        commands.clear();
        runTransfers();
        endFinishedEngines();
        bool idle;
        {
            std::lock_guard lock(mutex_);
            idle = commands_.empty();
        }
        if (idle)
            waitForWork();
    }
}

void NSURLSessionLoop::runTransfers() {
    if (runningTransfers_ == 0)
        return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    // Delegate calls only post to the loop: nothing changes the list while it is walked.
    for (auto& engine : engines_) engine->pumpTransfers();
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message goes with its handle once the engine removes that.
        CURL* easy = message->easy_handle;
        CURLcode result = message->data.result;
        char* engine = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &engine);
        if (engine)
            reinterpret_cast<NSURLSessionEngine*>(engine)->transferFinished(easy, result);
    }
}

void NSURLSessionLoop::endFinishedEngines() {
    for (size_t index = 0; index < engines_.size();) {
        if (!engines_[index]->endIfDone()) {
            ++index;
            continue;
        }
        engines_.erase(engines_.begin() + static_cast<std::ptrdiff_t>(index));
        std::lock_guard lock(mutex_);
        --endingEngines_;
        engineEnded_.notify_all();
    }
}

void NSURLSessionLoop::closeIdleConnections() {
    for (CURL* easy : spareEasyHandles_) curl_easy_cleanup(easy);
    spareEasyHandles_.clear();
    // Without the event counter, other threads wake the loop through the multi handle,
    // which must then stay.
    if (runningTransfers_ > 0 || wakeFd_ < 0)
        return;
    curl_multi_cleanup(multi_);
    multi_ = curl_multi_init();
}

void NSURLSessionLoop::wakeUp() {
    if (wakeFd_ < 0) {
        curl_multi_wakeup(multi_);
        return;
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
}

void NSURLSessionLoop::waitForWork() {
    if (wakeFd_ < 0) {
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        return;
    }
    curl_waitfd wake{wakeFd_, CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi_, &wake, 1, 1000, nullptr);
    if (wake.revents) {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t read = ::read(wakeFd_, &count, sizeof count);
    }
}
