#pragma once

class UIGestureRecognizer;
class UITouch;

// What a recogniser asks its delegate; every answer has the platform's default.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;

    // NO keeps the recogniser from beginning (it fails).
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }
    // NO keeps the touch away from the recogniser.
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) {
        return true;
    }
    // YES lets both recognise at once (either delegate may allow it).
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        UIGestureRecognizer& recognizer, UIGestureRecognizer& other) {
        return false;
    }
    // YES makes the recogniser wait until `other` has failed.
    virtual bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(UIGestureRecognizer& recognizer,
                                                                          UIGestureRecognizer& other) {
        return false;
    }
};
