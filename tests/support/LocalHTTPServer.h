#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include <nlohmann/json.hpp>

// An HTTP or HTTPS server on the loopback in the test process, for the URL-loading tests:
//
//   /echo...               200 with JSON {"method", "path", "host", "body", "headers": {name: value}}
//   /set-cookie?c=<line>   200, one Set-Cookie line per "c" (its text as given), echoing too
//   /redirect?to=<url>&status=<code>&c=<line>   a redirect (302 by default) to the URL,
//                          with a Set-Cookie line per "c"
//   /bytes                 GET: the 256 byte values in order; POST: the request's body as it came
//   /status/<code>         that status with a short body
//   /cacheable             200 with "Cache-Control: max-age=600" and a count of its calls
//   /hold                  answers only once released (or the server stops)
//
// A test adds routes of its own with serve(). An HTTPS server presents a certificate of its
// own for the given host names, which it writes to a PEM file for the client to trust.
// Every request is recorded. Each connection carries one request and is closed after its
// answer: a connection the client keeps open would hold the server's stop for seconds.
class LocalHTTPServer {
public:
    struct Request {
        std::string method, path, host, body;
        std::vector<std::pair<std::string, std::string>> headers;
        // The first value of the field (names without regard to case), or "".
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
    };

    // http on a free loopback port, or https with a certificate naming the hosts.
    explicit LocalHTTPServer(bool https = false, std::vector<std::string> certificateHosts = {});
    ~LocalHTTPServer();
    LocalHTTPServer(const LocalHTTPServer&) = delete;
    LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

    int port() const;
    // "host:port:127.0.0.1:<port>": the device's host table entry that sends host:port here.
    std::string connectTo(const std::string& host, int port) const;
    // The certificate to trust (https), else "".
    std::string certificateFile() const;

    std::vector<Request> requests() const;
    size_t requestCount() const;
    // Lets held requests answer.
    void releaseHeld();

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Answers requests of the method whose whole path matches the regular expression with
    // the handler (on the server's threads), for paths the built-in routes do not answer.
    // Of the added routes, the latest comes first.
    void serve(const std::string& method, const std::string& pathPattern, Handler handler);

private:
    struct State;
    std::unique_ptr<State> state_;
};
