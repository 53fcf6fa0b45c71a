#pragma once

#include <functional>
#include <string>

// The hook through which the application hands over background URL-session events. No
// part of the media package runs background transfers, so both operations do nothing: the
// completion handler is neither kept nor called.
class BackgroundSessionManager {
public:
    static BackgroundSessionManager& sharedInstance();

    void initialize() {}
    void onHandleEventsForBackgroundURLSession(const std::string& identifier,
                                               std::function<void()> completionHandler) {}
};
