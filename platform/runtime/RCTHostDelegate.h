#pragma once

#include <JavaScriptCore/JSBase.h>

#include <memory>

class RCTHost;

// Hears that a host started: once, on the main thread, before the host makes its first
// instance (a runtime delegate set here hears of that instance's runtime).
class RCTHostDelegate {
public:
    virtual ~RCTHostDelegate() = default;
    virtual void hostDidStart(const std::shared_ptr<RCTHost>& host) = 0;
};

// Hears of every script runtime the host's instances make, at start and at each reload:
// on the script thread (the only thread that may touch the runtime), with the prelude in
// place and before the main bundle is evaluated.
class RCTHostRuntimeDelegate {
public:
    virtual ~RCTHostRuntimeDelegate() = default;
    virtual void hostDidInitializeRuntime(const std::shared_ptr<RCTHost>& host,
                                          JSGlobalContextRef runtime) = 0;
};
