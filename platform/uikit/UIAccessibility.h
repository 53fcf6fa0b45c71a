#pragma once

#include <functional>

// The user's accessibility settings and the assistive features running: settings of the
// device that tests change. Any thread.
struct UIAccessibilitySettings {
    bool voiceOverRunning = false;
    bool assistiveTouchRunning = false;
    bool boldTextEnabled = false;
    bool closedCaptioningEnabled = false;
    bool darkerSystemColorsEnabled = false;
    bool grayscaleEnabled = false;
    bool guidedAccessEnabled = false;
    bool invertColorsEnabled = false;
    bool monoAudioEnabled = false;
    bool reduceMotionEnabled = false;
    bool reduceTransparencyEnabled = false;
    bool shakeToUndoEnabled = true;
    bool speakScreenEnabled = false;
    bool speakSelectionEnabled = false;
    bool switchControlRunning = false;

    static UIAccessibilitySettings current();
    static void update(const std::function<void(UIAccessibilitySettings&)>& change);
};
