#pragma once

#include <httplib.h>

#include <thread>

// Runs a bound server's accept loop on a thread of its own and returns once the loop runs:
// a stop() that comes before it would be lost, and the thread would wait in accept() for
// ever.
inline std::thread serveInBackground(httplib::Server& server) {
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    return serving;
}
