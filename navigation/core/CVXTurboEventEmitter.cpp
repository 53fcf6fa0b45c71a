/*
 * Passes navigation events to the script side, except that a launch event with no launch listener
 * yet becomes a flag. The first launch listener takes that flag and triggers the send. Both paths
 * touch the listener count and the flag under the mutex, and events go out with it released.
 */
#include "navigation/core/CVXTurboEventEmitter.h"

#include "navigation/core/CVXEventEmitter.h"

RCT_EXPORT_MODULE(CVXTurboEventEmitter);

std::vector<std::string> CVXTurboEventEmitter::supportedEvents() {
    return {CVXAppLaunched,          CVXCommandCompleted,      CVXBottomTabSelected,
            CVXBottomTabLongPressed, CVXBottomTabPressed,      CVXComponentWillAppear,
            CVXComponentDidAppear,   CVXComponentDidDisappear, CVXNavigationButtonPressed,
            CVXModalDismissed,       CVXSearchBarUpdated,      CVXSearchBarCancelPressed,
            CVXPreviewCompleted,     CVXScreenPopped,          CVXModalAttemptedToDismiss};
}

void CVXTurboEventEmitter::send(const std::string& eventName, const ScriptValue& body) {
    if (eventName == CVXAppLaunched) {
        std::lock_guard lock(mutex_);
        if (appLaunchedListenerCount_ == 0) {
            // A flag, not a queue: three early launches leave one event owed, and their bodies are
            // not kept.
            appLaunchedEventDeferred_ = true;
            return;
        }
    }
    sendEventWithName(eventName, body);
}

void CVXTurboEventEmitter::addListener(const std::string& eventName) {
    RCTEventEmitter::addListener(eventName);
    if (eventName != CVXAppLaunched)
        return;
    bool owed = false;
    {
        std::lock_guard lock(mutex_);
        ++appLaunchedListenerCount_;
        // Read and reset under one lock, so of two listeners arriving together just one finds the
        // event owed.
        owed = appLaunchedEventDeferred_;
        appLaunchedEventDeferred_ = false;
    }
    if (owed)
        sendEventWithName(CVXAppLaunched, nullptr);
}

long long CVXTurboEventEmitter::appLaunchedListenerCount() const {
    std::lock_guard lock(mutex_);
    return appLaunchedListenerCount_;
}

bool CVXTurboEventEmitter::appLaunchedEventDeferred() const {
    std::lock_guard lock(mutex_);
    return appLaunchedEventDeferred_;
}
