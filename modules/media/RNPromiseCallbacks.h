#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "platform/runtime/RCTBridgeModule.h"

// The promise callbacks a screen of the media package keeps until the user is done. The
// first answer, from whichever queue, takes both, so the promise settles once.
template <class Resolver>
class RNPromiseCallbacks {
public:
    void keep(Resolver resolve, RCTPromiseRejectBlock reject) {
        std::lock_guard lock(mutex_);
        resolver_ = std::move(resolve);
        rejecter_ = std::move(reject);
    }
    template <class... Arguments>
    void resolve(Arguments&&... arguments) {
        if (auto resolver = take().first)
            resolver(std::forward<Arguments>(arguments)...);
    }
    void reject(const std::string& code, const std::string& message, const NSErrorPtr& error = nullptr) {
        if (auto rejecter = take().second)
            rejecter(code, message, error);
    }

private:
    std::pair<Resolver, RCTPromiseRejectBlock> take() {
        std::lock_guard lock(mutex_);
        return {std::exchange(resolver_, nullptr), std::exchange(rejecter_, nullptr)};
    }

    std::mutex mutex_;
    Resolver resolver_;
    RCTPromiseRejectBlock rejecter_;
};
