#pragma once

#include <memory>
#include <utility>

#include "platform/quartz/CGGeometry.h"

class UIView;
class UITouch;
class UIEvent;

// Synthetic touches for tests and the example app: one finger on a view tree, given in
// the coordinates of its root (the window). A touch goes to the hit-tested view and to
// the enabled recognisers of that view and its ancestors (nearest first) whose delegates
// let them receive it. Recognisers are arbitrated as on the phone: one recognises unless
// delegates allow simultaneous recognition; a recogniser waits for those it must see
// fail; a recogniser that begins with cancelsTouchesInView cancels the view's touch; a
// tap recogniser of an ancestor yields to an enabled control under the finger.
//
// Time: each move is `dt` seconds after the last. With the manual clock the driver
// advances it (so long presses and other timed work happen on it); with the real clock
// it runs the main run loop for waits and only stamps the touches.
class UIGestureDriver {
public:
    explicit UIGestureDriver(std::shared_ptr<UIView> root);
    // On the whole screen: points are in screen coordinates, and a touch goes to the
    // frontmost visible window of the application whose hit test takes it (a window that
    // answers nil lets it through to the windows behind).
    UIGestureDriver();
    ~UIGestureDriver();
    UIGestureDriver(const UIGestureDriver&) = delete;
    UIGestureDriver& operator=(const UIGestureDriver&) = delete;

    // NO when no view takes a touch there (nothing happens then). A touch still down is
    // cancelled first.
    bool touchDown(CGPoint point);
    void touchMove(CGPoint point, double dt = 1.0 / 60);
    void touchUp();
    void touchCancel();
    bool isTouching() const;
    // The view the current (or last) touch landed on.
    std::shared_ptr<UIView> touchedView() const;

    bool tap(CGPoint point, int taps = 1);
    // Taps the view's centre (on the screen: through whatever window is in front of it).
    bool tapView(const std::shared_ptr<UIView>& view, int taps = 1);
    // Holds the finger down for `duration` seconds, then lifts it.
    bool longPress(CGPoint point, double duration = 0.6);
    // Down at `from`, `steps` equal moves to `to` over `duration` seconds, then up (or
    // cancelled).
    bool pan(CGPoint from, CGPoint to, int steps = 10, double duration = 0.3, bool cancel = false);

    // Lets `seconds` pass (see above).
    static void wait(double seconds);

    class Session;

private:
    // Where a touch at the point lands: the view hit and the point in its window's (or the
    // root's) coordinates; no view when nothing takes it.
    std::pair<std::shared_ptr<UIView>, CGPoint> hitForTouch(CGPoint point,
                                                            const std::shared_ptr<UIEvent>& event) const;

    std::shared_ptr<UIView> root_;
    bool onScreen_ = false;
    // The screen position of the root the current touch went to.
    CGPoint touchOrigin_{0, 0};
    std::shared_ptr<Session> session_;
    std::shared_ptr<UIView> touchedView_;
    double time_ = 0;
};
