// One GET through the request interception (a session of the default configuration, whose
// only protocol is CustomURLProtocol: headers, cookies, the demultiplexed inner session,
// the relay back), beside the same GET made with plain libcurl on a reused handle, both to
// a local server in this process, interleaved in the same iterations. "ratio" is ours
// over plain libcurl's. The same GET through a session with no protocol shows what the
// session's own thread hand-offs cost before the interception adds its own.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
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
        for (auto [path, type] :
             {std::pair{"/echo", "application/json"}, {"/plain", "application/octet-stream"}})
            server.Get(path, [type](const httplib::Request& request, httplib::Response& response) {
                response.set_content(
                    "{\"ok\":true,\"headers\":" + std::to_string(request.headers.size()) + "}", type);
            });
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

size_t discardBenchBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

template <class Work>
double interceptionSecondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The configuration is asked for once the world has installed the interception.
void requestBesidePlainCurl(benchmark::State& state, NSURLSessionConfiguration (*configuration)()) {
    static InterceptionBenchWorld world;
    auto waiter = std::make_shared<InterceptionBenchWaiter>();
    auto session = NSURLSession::sessionWithConfiguration(configuration(), waiter);
    std::string url = state.range(0) ? "http://app.maker.test/echo" : "http://app.maker.test/plain";
    NSURLRequest request(NSURL::URLWithString(url));

    CURL* curl = curl_easy_init();
    curl_slist* connectTo = curl_slist_append(nullptr, PlatformSettings::current().hostConnectTo[0].c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBenchBody);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The same answer as the session gets: it asks for every encoding libcurl decodes.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

    double oursTotal = 0, curlTotal = 0;
    for (auto _ : state) {
        bool ok = true;
        double ours = interceptionSecondsFor([&] {
            session->dataTaskWithRequest(request)->resume();
            ok = waiter->waitForNext();
        });
        CURLcode result = CURLE_OK;
        double plain = interceptionSecondsFor([&] { result = curl_easy_perform(curl); });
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
}

void BM_InterceptedRequestBesidePlainCurl(benchmark::State& state) {
    requestBesidePlainCurl(state, &NSURLSessionConfiguration::defaultSessionConfiguration);
}

void BM_SessionRequestBesidePlainCurl(benchmark::State& state) {
    requestBesidePlainCurl(state, &NSURLSessionConfiguration::platformDefaultSessionConfiguration);
}

void besidePlainCurlArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("compressed")
        ->Arg(1)
        ->Arg(0)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(2.0);
}
BENCHMARK(BM_InterceptedRequestBesidePlainCurl)->Apply(besidePlainCurlArguments);
BENCHMARK(BM_SessionRequestBesidePlainCurl)->Apply(besidePlainCurlArguments);

}  // namespace

BENCHMARK_MAIN();
