#pragma once

// The main thread is the one that started the process (it runs the main run loop).
struct NSThread {
    static bool isMainThread();
};
