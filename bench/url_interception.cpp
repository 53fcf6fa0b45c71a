// One GET through the request interception (a session of the default configuration, whose
// only protocol is CustomURLProtocol: headers, cookies, the demultiplexed inner session,
// the relay back), beside the same GET made with plain libcurl on a reused handle, both to
// a local server in this process, interleaved in the same iterations. "ratio" is ours
// over plain libcurl's. The same GET through a session with no protocol shows what the
// session's own thread hand-offs cost before the interception adds its own.
//
// Three answers: a small compressed one, a small plain one, and a small plain one that
// the server sends after 1 ms, as a real server takes a while. And 64 GETs at once
// through the interception beside the same 64 on a plain libcurl multi handle, the total
// time of each. The single requests also time a bare round trip to the session's thread
// and back, the part of an asynchronous request that no blocking call makes.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

#include "app/CustomURLProtocol.h"
#include "bench/BesideCounters.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PlatformSettings.h"

namespace {

namespace fs = std::filesystem;

// The local server, and an app package of a build whose maker's domain is "maker.test".
struct InterceptionBenchWorld {
    fs::path folder = fs::temp_directory_path() / ("cvx-bench-web-" + std::to_string(getpid()));
    httplib::Server server;
    std::thread thread;
    int port = 0;

    InterceptionBenchWorld() {
        fs::create_directories(folder / "app");
        std::ofstream(folder / "app" / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>com.zento.app</string>"
            << "<key>CFBundleShortVersionString</key><string>3.4.5</string>"
            << "<key>RequestHeaderVersionName</key><dict><key>prod</key><string>zento-ios</string></dict>"
            << "<key>MobileAppType</key><string>portal</string>"
            << "<key>MobileBrandedAppId</key><string>brand-7</string>"
            << "<key>ZentoDomain</key><string>maker.test</string></dict></plist>\n";
        // JSON is compressed (the server takes the strongest encoding the client accepts,
        // which costs it far more than the request itself); an octet stream is sent as it is.
        for (auto [path, type] : {std::pair{"/echo", "application/json"},
                                  {"/plain", "application/octet-stream"},
                                  {"/slow", "application/octet-stream"}})
            server.Get(path, [type, path](const httplib::Request& request, httplib::Response& response) {
                if (std::string_view(path) == "/slow")
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                response.set_content(
                    "{\"ok\":true,\"headers\":" + std::to_string(request.headers.size()) + "}", type);
            });
        // A worker per open connection: each side keeps up to 64 connections open at once.
        server.new_task_queue = [] { return new httplib::ThreadPool(160); };
        // The server writes an answer's header and body apart: with Nagle's algorithm the
        // small body would wait for the client's delayed acknowledgement of the header.
        server.set_tcp_nodelay(true);
        // One connection for the whole run on each side, as a client of a real server keeps
        // it: the default closes it every fifth answer.
        server.set_keep_alive_max_count(1000000);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        PlatformSettings::update([&](PlatformSettings& settings) {
            settings.containerRoot = folder.string();
            settings.mainBundlePath = (folder / "app").string();
            settings.hostConnectTo = {"app.maker.test:80:127.0.0.1:" + std::to_string(port)};
        });
        CustomURLProtocol::install();
        // The clear-text request is logged each time ("ATS::"); the system log is not a
        // terminal here.
        NSLogSetSink([](const std::string&) {});
    }
    ~InterceptionBenchWorld() {
        server.stop();
        thread.join();
        fs::remove_all(folder);
    }
};

class InterceptionBenchWaiter : public NSURLSessionDataDelegate {
public:
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>&,
                                            const std::shared_ptr<NSURLSessionTask>&,
                                            const NSErrorPtr& error) override {
        std::lock_guard lock(mutex_);
        ++completed_;
        failed_ = failed_ || error;
        changed_.notify_all();
    }
    // Waits for the next completion; NO when it failed.
    bool waitForNext() {
        std::unique_lock lock(mutex_);
        int target = ++awaited_;
        changed_.wait(lock, [&] { return completed_ >= target; });
        return !failed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int completed_ = 0, awaited_ = 0;
    bool failed_ = false;
};

// The least any asynchronous request costs: a block run on the session's thread, which
// then wakes the waiting caller (the two thread hops of a request, without the request).
class SessionRoundTrip {
public:
    explicit SessionRoundTrip(NSURLSessionPtr session) : session_(std::move(session)) {}
    void run() {
        session_->performOnDelegateQueue([this] {
            std::lock_guard lock(mutex_);
            ran_ = true;
            changed_.notify_all();
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ran_; });
        ran_ = false;
    }

private:
    NSURLSessionPtr session_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ran_ = false;
};

size_t discardBenchBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

template <class Work>
double interceptionSecondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

InterceptionBenchWorld& benchWorld() {
    static InterceptionBenchWorld world;
    return world;
}

// The configuration is asked for once the world has installed the interception.
void requestBesidePlainCurl(benchmark::State& state, NSURLSessionConfiguration (*configuration)()) {
    auto& world = benchWorld();
    (void)world;
    auto waiter = std::make_shared<InterceptionBenchWaiter>();
    auto session = NSURLSession::sessionWithConfiguration(configuration(), waiter);
    const char* const paths[] = {"/plain", "/echo", "/slow"};
    std::string url = std::string("http://app.maker.test") + paths[state.range(0)];
    NSURLRequest request(NSURL::URLWithString(url));

    CURL* curl = curl_easy_init();
    curl_slist* connectTo = curl_slist_append(nullptr, PlatformSettings::current().hostConnectTo[0].c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBenchBody);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The same answer as the session gets: it asks for every encoding libcurl decodes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

    SessionRoundTrip roundTrip(session);
    double oursTotal = 0, curlTotal = 0, roundTripTotal = 0;
    for (auto _ : state) {
        bool ok = true;
        double ours = interceptionSecondsFor([&] {
            session->dataTaskWithRequest(request)->resume();
            ok = waiter->waitForNext();
        });
        CURLcode result = CURLE_OK;
        double plain = interceptionSecondsFor([&] { result = curl_easy_perform(curl); });
        roundTripTotal += interceptionSecondsFor([&] { roundTrip.run(); });
        if (!ok || result != CURLE_OK) {
            state.SkipWithError("a request failed");
            break;
        }
        oursTotal += ours;
        curlTotal += plain;
        state.SetIterationTime(ours);
    }
    curl_slist_free_all(connectTo);
    curl_easy_cleanup(curl);
    session->finishTasksAndInvalidate();
    setBesideCounters(state, oursTotal, curlTotal, "curl", "us");
    // What the request costs beyond the thread round trip that plain libcurl, blocking its
    // caller, does not make.
    if (state.iterations() > 0 && curlTotal > 0) {
        state.counters["round_trip_us"] = roundTripTotal * 1e6 / static_cast<double>(state.iterations());
        state.counters["ratio_beyond_round_trip"] = (oursTotal - roundTripTotal) / curlTotal;
    }
}

void BM_InterceptedRequestBesidePlainCurl(benchmark::State& state) {
    requestBesidePlainCurl(state, &NSURLSessionConfiguration::defaultSessionConfiguration);
}

void BM_SessionRequestBesidePlainCurl(benchmark::State& state) {
    requestBesidePlainCurl(state, &NSURLSessionConfiguration::platformDefaultSessionConfiguration);
}

// 0: small plain answer, 1: small compressed answer, 2: small plain answer after 1 ms.
void besidePlainCurlArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("answer")
        ->Arg(1)
        ->Arg(0)
        ->Arg(2)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
}
BENCHMARK(BM_InterceptedRequestBesidePlainCurl)->Apply(besidePlainCurlArguments);
BENCHMARK(BM_SessionRequestBesidePlainCurl)->Apply(besidePlainCurlArguments);

constexpr int kParallel = 64;

// The 64 GETs on a plain libcurl multi handle, its handles and connections reused from one
// iteration to the next as the session's are.
class PlainCurlBatch {
public:
    PlainCurlBatch(const std::string& url, const std::string& connectTo) {
        connectTo_ = curl_slist_append(nullptr, connectTo.c_str());
        multi_ = curl_multi_init();
        for (auto& easy : easies_) {
            easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo_);
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardBenchBody);
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        }
    }
    ~PlainCurlBatch() {
        for (auto* easy : easies_) curl_easy_cleanup(easy);
        curl_multi_cleanup(multi_);
        curl_slist_free_all(connectTo_);
    }
    // NO when any request failed.
    bool run() {
        for (auto* easy : easies_) curl_multi_add_handle(multi_, easy);
        int running = kParallel, finished = 0;
        bool ok = true;
        while (finished < kParallel) {
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                ok = ok && message->data.result == CURLE_OK;
                curl_multi_remove_handle(multi_, message->easy_handle);
                ++finished;
            }
            if (finished < kParallel)
                curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        return ok;
    }

private:
    CURLM* multi_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    std::array<CURL*, kParallel> easies_{};
};

void BM_ParallelInterceptedBesidePlainCurlMulti(benchmark::State& state) {
    benchWorld();
    auto waiter = std::make_shared<InterceptionBenchWaiter>();
    auto session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::defaultSessionConfiguration(), waiter);
    const std::string url = "http://app.maker.test/plain";
    NSURLRequest request(NSURL::URLWithString(url));
    PlainCurlBatch plain(url, PlatformSettings::current().hostConnectTo[0]);
    auto oursBatch = [&] {
        bool ok = true;
        for (int i = 0; i < kParallel; ++i) session->dataTaskWithRequest(request)->resume();
        for (int i = 0; i < kParallel; ++i) ok = waiter->waitForNext() && ok;
        return ok;
    };
    // Each side opens its 64 connections before the timing: the local server accepts so
    // few connections at once (a listen backlog of 5) that 64 opened together wait for the
    // kernel to retry most of them, a second or more, on either side.
    if (!oursBatch() || !plain.run()) {
        state.SkipWithError("a request failed");
        return;
    }

    double oursTotal = 0, curlTotal = 0;
    for (auto _ : state) {
        bool ok = true;
        double ours = interceptionSecondsFor([&] { ok = oursBatch(); });
        bool plainOk = true;
        double theirs = interceptionSecondsFor([&] { plainOk = plain.run(); });
        if (!ok || !plainOk) {
            state.SkipWithError("a request failed");
            break;
        }
        oursTotal += ours;
        curlTotal += theirs;
        state.SetIterationTime(ours);
    }
    session->finishTasksAndInvalidate();
    setBesideCounters(state, oursTotal, curlTotal, "curl_multi", "us");
}
BENCHMARK(BM_ParallelInterceptedBesidePlainCurlMulti)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
