/*
 * Runs an HTTP or HTTPS server on a loopback port, with its accept loop on a thread of its own.
 * The constructor makes the certificate if asked, registers the built-in handlers, then the
 * catch-all for added routes, binds, and returns once the loop runs. Handlers run on the server's
 * threads and share State with the test's thread: they append each request they answer to a list
 * under one mutex, which requests() and requestCount() also take. The destructor releases held
 * requests before it stops the server and joins the thread.
 */
#include "support/LocalHTTPServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <strings.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <regex>
#include <thread>

#include "support/TempDirectory.h"

namespace {

// Owns the two OpenSSL objects. Both free functions accept null, so a plain HTTP server, which
// leaves the pointers unset, needs no special case.
struct LocalServerCertificate {
    X509* certificate = nullptr;
    EVP_PKEY* key = nullptr;
    ~LocalServerCertificate() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// Fills in a self-signed certificate with a fresh P-256 key. The order matters at the end: the
// signature covers all the other fields, so signing comes last.
void makeLocalServerCertificate(LocalServerCertificate& made, const std::vector<std::string>& hosts) {
    made.key = EVP_EC_gen("prime256v1");
    made.certificate = X509_new();
    // The version field counts from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(made.certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made.certificate), 1);
    // Valid from an hour ago, which tolerates small clock differences, until a day from now
    // (offsets in seconds).
    X509_gmtime_adj(X509_getm_notBefore(made.certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(made.certificate), 86400);
    X509_set_pubkey(made.certificate, made.key);
    X509_NAME* name = X509_get_subject_name(made.certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("local test server"), -1, -1, 0);
    // Issuer and subject are the same name, which makes the certificate its own root.
    X509_set_issuer_name(made.certificate, name);
    std::string names;
    // Hosts a.test and b.test give "DNS:a.test,DNS:b.test", the list syntax OpenSSL's extension
    // parser reads.
    for (auto& host : hosts) names += (names.empty() ? "DNS:" : ",DNS:") + host;
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, made.certificate, made.certificate, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, names},
                              std::pair<int, std::string>{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        // X509_add_ext stores a copy, so the extension made here must still be freed.
        X509_add_ext(made.certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(made.certificate, made.key, EVP_sha256());
}

}  // namespace

// Members are destroyed in reverse order, so the server goes before the certificate, the key and
// the folder with the PEM file.
struct LocalHTTPServer::State {
    TempDirectory folder;
    LocalServerCertificate certificate;
    std::string certificatePath;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // Guards released, cacheableCalls, requests and routes. The port needs no lock: it is set
    // before the server's thread starts and only read afterwards.
    mutable std::mutex mutex;
    std::condition_variable heldChanged;
    bool released = false;
    int cacheableCalls = 0;
    std::vector<Request> requests;
    struct Route {
        std::string method;
        std::regex path;
        Handler handler;
    };
    std::vector<Route> routes;  // the latest first
};

// An empty result can mean an absent field or an empty value; hasHeader() tells them apart.
std::string LocalHTTPServer::Request::header(const std::string& name) const {
    for (auto& [field, value] : headers) {
        if (field.size() == name.size() && ::strcasecmp(field.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

bool LocalHTTPServer::Request::hasHeader(const std::string& name) const {
    for (auto& [field, value] : headers) {
        if (field.size() == name.size() && ::strcasecmp(field.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

LocalHTTPServer::LocalHTTPServer(bool https, std::vector<std::string> certificateHosts)
    : state_(std::make_unique<State>()) {
    auto& state = *state_;
    if (https) {
        makeLocalServerCertificate(state.certificate, certificateHosts);
        state.certificatePath = state.folder.join("server.pem");
        FILE* file = std::fopen(state.certificatePath.c_str(), "w");
        PEM_write_X509(file, state.certificate.certificate);
        std::fclose(file);
        state.server =
            std::make_unique<httplib::SSLServer>(state.certificate.certificate, state.certificate.key);
    } else {
        state.server = std::make_unique<httplib::Server>();
    }
    auto& server = *state.server;
    // Returns its own copy of the request, so a handler can go on using it after the lock is gone.
    // It takes the mutex itself: a handler must not hold that mutex when calling it.
    auto record = [this](const httplib::Request& request) {
        Request recorded{request.method, request.path, request.get_header_value("Host"), request.body, {}};
        for (auto& [name, value] : request.headers) {
            // httplib adds these of its own.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            recorded.headers.emplace_back(name, value);
        }
        std::lock_guard lock(state_->mutex);
        state_->requests.push_back(recorded);
        return recorded;
    };
    auto echo = [record](const httplib::Request& request, httplib::Response& response) {
        Request recorded = record(request);
        nlohmann::json headers = nlohmann::json::object();
        // A header sent twice keeps only its last value in this JSON object; the recorded request
        // keeps both.
        for (auto& [name, value] : recorded.headers) headers[name] = value;
        nlohmann::json answer = {{"method", recorded.method},
                                 {"path", recorded.path},
                                 {"host", recorded.host},
                                 {"body", recorded.body},
                                 {"headers", headers}};
        response.set_content(answer.dump(), "application/json");
    };
    server.Get(R"(/echo.*)", echo);
    server.Post(R"(/echo.*)", echo);
    server.Get("/set-cookie", [echo](const httplib::Request& request, httplib::Response& response) {
        // The headers are a multimap, so c=a&c=b yields two Set-Cookie lines rather than one
        // replacing the other.
        for (size_t i = 0; i < request.get_param_value_count("c"); ++i)
            response.headers.emplace("Set-Cookie", request.get_param_value("c", i));
        echo(request, response);
    });
    auto redirect = [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        int status = request.has_param("status") ? std::stoi(request.get_param_value("status")) : 302;
        response.status = status;
        response.set_header("Location", request.get_param_value("to"));
        for (size_t i = 0; i < request.get_param_value_count("c"); ++i)
            response.headers.emplace("Set-Cookie", request.get_param_value("c", i));
        response.set_content("moved", "text/plain");
    };
    server.Get("/redirect", redirect);
    server.Post("/redirect", redirect);
    // Bytes as they are: GET answers the 256 byte values in order, POST the request's body.
    server.Get("/bytes", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // The explicit length keeps the zero byte at the front from ending the string.
        std::string bytes(256, '\0');
        for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
        response.set_content(bytes, "application/octet-stream");
    });
    server.Post("/bytes", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content(request.body, "application/octet-stream");
    });
    server.Get(R"(/status/(\d+))", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.status = std::stoi(request.matches[1]);
        // A 204 or 304 has no body: bytes after its header would be read as the start of
        // the next answer on a reused connection.
        if (response.status != 204 && response.status != 304)
            response.set_content("status " + std::string(request.matches[1]), "text/plain");
    });
    server.Get("/cacheable", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        int calls;
        {
            std::lock_guard lock(state_->mutex);
            // The number is copied under the lock, so concurrent calls each report their own. The
            // first answer is "call 1"; a client that repeats it from its cache shows "call 1"
            // again, while a new request gets "call 2".
            calls = ++state_->cacheableCalls;
        }
        response.set_header("Cache-Control", "max-age=600");
        response.set_content("call " + std::to_string(calls), "text/plain");
    });
    server.Get("/hold", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::unique_lock lock(state_->mutex);
        // Waiting gives up the mutex, so other requests can be recorded and releaseHeld() can set
        // the flag. Once released, later requests pass straight through.
        state_->heldChanged.wait(lock, [&] { return state_->released; });
        response.set_content("released", "text/plain");
    });
    // The routes a test added answer every path the built-in ones do not; they are reached
    // as ordinary handlers, which see the request's body.
    auto routed = [this, record](const httplib::Request& request, httplib::Response& response) {
        // The handler is copied out and called after the lock is dropped, so it may itself call
        // serve() or requests() without deadlock.
        Handler handler;
        {
            std::lock_guard lock(state_->mutex);
            for (auto& route : state_->routes) {
                if (route.method == request.method && std::regex_match(request.path, route.path)) {
                    handler = route.handler;
                    break;
                }
            }
        }
        // With no matching route the answer is 404, and the request is not recorded.
        if (!handler) {
            response.status = 404;
            return;
        }
        record(request);
        handler(request, response);
    };
    // httplib tries handlers in the order they were registered, so these catch-alls must come
    // after the built-in ones. A PUT to /echo lands here, as /echo has only GET and POST.
    server.Get(".*", routed);
    server.Post(".*", routed);
    server.Put(".*", routed);
    server.Patch(".*", routed);
    server.Delete(".*", routed);
    server.set_keep_alive_max_count(1);
    // Answers go out as a header and a body apart: with Nagle's algorithm a small body
    // would wait for the client's delayed acknowledgement of the header.
    server.set_tcp_nodelay(true);
    // Binding here rather than on the thread makes the port known before the constructor returns;
    // listen_after_bind() relies on it.
    state.port = server.bind_to_any_port("127.0.0.1");
    // The accept loop must run before a stop() can end it: one that came first would be
    // lost, and the thread would wait in accept() for ever.
    state.thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
}

// A handler still waiting in /hold would keep the accept loop's thread from finishing, so the
// release comes first. The join must precede the destruction of State, which the handlers use.
LocalHTTPServer::~LocalHTTPServer() {
    releaseHeld();
    state_->server->stop();
    state_->thread.join();
}

int LocalHTTPServer::port() const {
    return state_->port;
}

std::string LocalHTTPServer::connectTo(const std::string& host, int port) const {
    return host + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(state_->port);
}

std::string LocalHTTPServer::certificateFile() const {
    return state_->certificatePath;
}

// Returns a copy, which the caller can walk while further requests arrive.
std::vector<LocalHTTPServer::Request> LocalHTTPServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

size_t LocalHTTPServer::requestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

// Inserting at the front lets a later route override an earlier one for the same path. A malformed
// pattern throws std::regex_error before the list changes.
void LocalHTTPServer::serve(const std::string& method, const std::string& pathPattern, Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->routes.insert(state_->routes.begin(), {method, std::regex(pathPattern), std::move(handler)});
}

// The flag changes under the mutex, so a handler between its check and its sleep cannot miss the
// wake-up. It is never reset.
void LocalHTTPServer::releaseHeld() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->heldChanged.notify_all();
}
