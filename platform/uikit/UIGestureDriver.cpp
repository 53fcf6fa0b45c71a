/*
 * Plays one synthetic finger into a view tree and decides which gesture recognisers win it.
 * Touching down finds the hit view, gathers the willing recognisers into a Session and installs it
 * as their arbiter. Touch events then go to the recognisers first and to the view afterwards,
 * unless a recogniser has taken the touch from it. A recogniser that wants to begin is allowed,
 * denied or postponed by the Session, and postponed ones are tried again when another fails.
 * Lifting or cancelling settles what is still undecided and resets the recognisers.
 */
#include "platform/uikit/UIGestureDriver.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

using S = UIGestureRecognizerState;

// Ended counts too: a recogniser that goes straight from Possible to Ended still blocks its rivals
// until finish() resets it.
bool recognized(const UIGestureRecognizer& g) {
    return g.state() == S::Began || g.state() == S::Changed || g.state() == S::Ended;
}

// Ended, Cancelled and Failed are final for the touch sequence; recognisers in those states get no
// more touches until finish() puts them back to Possible.
bool active(const UIGestureRecognizer& g) {
    return g.state() == S::Possible || g.state() == S::Began || g.state() == S::Changed;
}

// One delegate's yes is enough. Without delegates the two exclude each other.
bool simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b) {
    auto da = a.delegate();
    auto db = b.delegate();
    return (da && da->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(a, b)) ||
           (db && db->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(b, a));
}

}  // namespace

// One touch sequence: the touched view, the recognisers that take part and the
// arbitration between them.
class UIGestureDriver::Session : public UIGestureRecognizer::Arbiter {
public:
    std::shared_ptr<UIView> view;
    UITouchPtr touch;
    UIEventPtr event;
    std::vector<UIGestureRecognizerPtr> recognizers;
    bool viewCancelled = false;
    struct Deferred {
        UIGestureRecognizer* recognizer;
        S wanted;
    };
    // Recognisers told to wait, at most one entry each, with the state they asked for. The raw
    // pointers stay valid because `recognizers` shares ownership of the participants.
    std::vector<Deferred> deferred;

    bool participates(const UIGestureRecognizer* g) const {
        return std::any_of(recognizers.begin(), recognizers.end(), [&](auto& r) { return r.get() == g; });
    }

    // Joins the requirements registered on the recogniser with those its delegate asks for. A
    // registered one that takes no part in this touch is left out, since nothing here would make
    // it fail and the wait would not end.
    std::vector<UIGestureRecognizer*> requirementsOf(UIGestureRecognizer& g) const {
        std::vector<UIGestureRecognizer*> list;
        for (auto& r : g.failureRequirements()) {
            if (participates(r.get()))
                list.push_back(r.get());
        }
        if (auto delegate = g.delegate()) {
            for (auto& r : recognizers) {
                if (r.get() != &g &&
                    delegate->gestureRecognizerShouldRequireFailureOfGestureRecognizer(g, *r)) {
                    list.push_back(r.get());
                }
            }
        }
        return list;
    }

    // Asked by setState before a recogniser leaves Possible. An undecided requirement defers it, a
    // recognised one denies it, and a failed or cancelled one no longer matters. After that, a
    // recognised rival denies it unless a delegate allows both.
    Verdict mayBegin(UIGestureRecognizer& g) override {
        // A tap recogniser of an ancestor yields to an enabled control under the finger.
        if (dynamic_cast<UITapGestureRecognizer*>(&g)) {
            auto owner = g.view();
            // The walk stops below the recogniser's own view, so a tap recogniser attached to the
            // control itself is not blocked by it.
            for (auto v = view; v && v != owner; v = v->superview()) {
                auto control = std::dynamic_pointer_cast<UIControl>(v);
                if (control && control->isEnabled())
                    return Verdict::Deny;
            }
        }
        for (auto* r : requirementsOf(g)) {
            if (r->state() == S::Possible)
                return Verdict::Defer;
            if (recognized(*r))
                return Verdict::Deny;
        }
        for (auto& r : recognizers) {
            if (r.get() != &g && recognized(*r) && !simultaneous(g, *r))
                return Verdict::Deny;
        }
        return Verdict::Allow;
    }

    // Called after the winner's state is set but before its actions run. Each rival failed here
    // calls didFail and so retries the deferred recognisers at once; those already see the winner
    // as recognised.
    void didBegin(UIGestureRecognizer& g) override {
        auto others = recognizers;
        for (auto& r : others) {
            if (r.get() != &g && r->state() == S::Possible && !simultaneous(g, *r)) {
                r->setState(S::Failed);
            }
        }
        if (g.cancelsTouchesInView() && !viewCancelled && view) {
            viewCancelled = true;
            view->touchesCancelled({touch}, event);
        }
    }

    void didFail(UIGestureRecognizer&) override { retryDeferred(); }

    // A later request replaces the earlier one. If Began was postponed and Ended follows, the
    // retry goes straight from Possible to Ended.
    void didDefer(UIGestureRecognizer& g, S wanted) override {
        for (auto& d : deferred) {
            if (d.recognizer == &g) {
                d.wanted = wanted;
                return;
            }
        }
        deferred.push_back({&g, wanted});
    }

    void retryDeferred() {
        // Works on a copy because setState can come back here through didFail, or add an entry
        // through didDefer.
        auto pending = deferred;
        for (auto& d : pending) {
            auto requirements = requirementsOf(*d.recognizer);
            bool waiting = std::any_of(requirements.begin(), requirements.end(),
                                       [](UIGestureRecognizer* r) { return r->state() == S::Possible; });
            if (waiting)
                continue;
            // The entry goes before setState runs, so that a renewed deferral is kept rather than
            // erased. The check for Possible skips a recogniser that a nested pass or a rival has
            // already settled.
            deferred.erase(std::remove_if(deferred.begin(), deferred.end(),
                                          [&](const Deferred& x) { return x.recognizer == d.recognizer; }),
                           deferred.end());
            if (d.recognizer->state() == S::Possible)
                d.recognizer->setState(d.wanted);
        }
    }

    // Checks each recogniser just before its turn, so one that an earlier recogniser failed during
    // this same round gets nothing.
    template <class Deliver>
    void toRecognizers(const Deliver& deliver) {
        auto list = recognizers;
        for (auto& g : list) {
            if (g->isEnabled() && active(*g))
                deliver(*g);
        }
    }

    bool isDeferred(const UIGestureRecognizer* g) const {
        return std::any_of(deferred.begin(), deferred.end(),
                           [&](const Deferred& d) { return d.recognizer == g; });
    }

    void finish() {
        // Whatever has not recognised by now fails; that may let the recognisers waiting
        // for those failures go ahead.
        auto list = recognizers;
        for (auto& g : list) {
            if (g->state() == S::Possible && !isDeferred(g.get()))
                g->setState(S::Failed);
        }
        retryDeferred();
        // What is left may be waiting on something still undecided. If two recognisers wait for
        // each other, failing the first here runs retryDeferred, which lets the second ask again
        // for the state it wanted before the loop comes to it.
        for (auto& g : list) {
            if (g->state() == S::Possible)
                g->setState(S::Failed);
        }
        for (auto& g : list) {
            g->setArbiter(nullptr);
            g->reset();
        }
        deferred.clear();
    }
};

UIGestureDriver::UIGestureDriver(std::shared_ptr<UIView> root) : root_(std::move(root)) {}

UIGestureDriver::UIGestureDriver() : onScreen_(true) {}

std::pair<std::shared_ptr<UIView>, CGPoint> UIGestureDriver::hitForTouch(CGPoint point,
                                                                         const UIEventPtr& event) const {
    if (!onScreen_)
        return {root_ ? root_->hitTest(point, event) : nullptr, point};
    // Front to back: the application lists its windows back to front.
    auto windows = UIApplication::sharedApplication()->windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto& window = *it;
        if (window->isHidden())
            continue;
        // With a window at (0, 44), the screen point (100, 200) becomes (100, 156) in the window.
        CGPoint origin = window->frame().origin;
        CGPoint local{point.x - origin.x, point.y - origin.y};
        if (auto hit = window->hitTest(local, event))
            return {hit, local};
    }
    return {nullptr, point};
}

UIGestureDriver::~UIGestureDriver() {
    if (session_)
        touchCancel();
}

void UIGestureDriver::wait(double seconds) {
    if (seconds <= 0)
        return;
    if (PlatformClock::isManual()) {
        PlatformClock::advance(seconds);
    } else {
        NSRunLoop::mainRunLoop().runUntil([] { return false; }, seconds);
    }
}

bool UIGestureDriver::touchDown(CGPoint point) {
    NSAssertMainThread();
    if (session_)
        touchCancel();
    time_ = std::max(time_, PlatformClock::now());
    auto event = std::make_shared<UIEvent>(UIEventType::Touches, time_);
    auto [hit, local] = hitForTouch(point, event);
    if (!hit)
        return false;
    // Kept for the rest of the touch, so that moves stay in the coordinates of this window
    // wherever the finger goes.
    touchOrigin_ = CGPoint{point.x - local.x, point.y - local.y};
    point = local;
    auto session = std::make_shared<Session>();
    session->view = hit;
    session->event = event;
    session->touch = std::make_shared<UITouch>(hit, point, UITouchPhase::Began, time_);
    for (auto v = hit; v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            if (!g->isEnabled() || g->state() != S::Possible)
                continue;
            if (auto delegate = g->delegate();
                delegate && !delegate->gestureRecognizerShouldReceiveTouch(*g, *session->touch)) {
                continue;
            }
            session->recognizers.push_back(g);
        }
    }
    // Stored before anything is delivered, so that a handler that lifts or cancels the touch finds
    // it. The recognisers themselves refer to the session only weakly.
    session_ = session;
    touchedView_ = hit;
    for (auto& g : session->recognizers) g->setArbiter(session);
    session->toRecognizers([&](UIGestureRecognizer& g) { g.touchesBegan({session->touch}, event); });
    if (!session->viewCancelled)
        hit->touchesBegan({session->touch}, event);
    return true;
}

void UIGestureDriver::touchMove(CGPoint point, double dt) {
    NSAssertMainThread();
    auto session = session_;
    if (!session)
        return;
    // Advancing the manual clock can run timed work, so it happens before the touch is moved. A
    // `dt` of zero or less leaves time_ where it is.
    if (PlatformClock::isManual() && dt > 0) {
        PlatformClock::advance(dt);
        time_ = std::max(time_ + dt, PlatformClock::now());
    } else {
        time_ += std::max(0.0, dt);
    }
    if (session != session_)
        return;  // the clock's work ended the touch
    session->touch->setLocationInWindow(CGPoint{point.x - touchOrigin_.x, point.y - touchOrigin_.y});
    session->touch->setPhase(UITouchPhase::Moved);
    session->touch->setTimestamp(time_);
    auto event = std::make_shared<UIEvent>(UIEventType::Touches, time_);
    session->event = event;
    session->toRecognizers([&](UIGestureRecognizer& g) { g.touchesMoved({session->touch}, event); });
    if (!session->viewCancelled)
        session->view->touchesMoved({session->touch}, event);
}

void UIGestureDriver::touchUp() {
    NSAssertMainThread();
    // Emptying session_ first makes a nested touchUp or touchCancel return at once, and isTouching
    // answer no during delivery. The local pointer keeps the arbiter alive until finish() is
    // through.
    auto session = std::move(session_);
    if (!session)
        return;
    session->touch->setPhase(UITouchPhase::Ended);
    session->touch->setTimestamp(time_);
    auto event = std::make_shared<UIEvent>(UIEventType::Touches, time_);
    session->event = event;
    session->toRecognizers([&](UIGestureRecognizer& g) { g.touchesEnded({session->touch}, event); });
    if (!session->viewCancelled)
        session->view->touchesEnded({session->touch}, event);
    session->finish();
}

void UIGestureDriver::touchCancel() {
    NSAssertMainThread();
    auto session = std::move(session_);
    if (!session)
        return;
    session->touch->setPhase(UITouchPhase::Cancelled);
    auto event = std::make_shared<UIEvent>(UIEventType::Touches, time_);
    session->event = event;
    session->toRecognizers([&](UIGestureRecognizer& g) { g.touchesCancelled({session->touch}, event); });
    if (!session->viewCancelled) {
        session->viewCancelled = true;
        session->view->touchesCancelled({session->touch}, event);
    }
    session->finish();
}

bool UIGestureDriver::isTouching() const {
    return session_ != nullptr;
}

std::shared_ptr<UIView> UIGestureDriver::touchedView() const {
    return touchedView_;
}

bool UIGestureDriver::tap(CGPoint point, int taps) {
    bool hit = false;
    for (int i = 0; i < std::max(1, taps); ++i) {
        if (i == 0) {
            hit = touchDown(point);
            if (!hit)
                return false;
        } else {
            // A further tap of the same sequence: the finger comes down again.
            auto session = session_;
            if (!session)
                break;
            // A new touch object is made with the number of the tap, 2 for the second, while the
            // session and its recognisers stay the same.
            session->touch =
                std::make_shared<UITouch>(session->view, point, UITouchPhase::Began, time_, i + 1);
            auto event = std::make_shared<UIEvent>(UIEventType::Touches, time_);
            session->toRecognizers([&](UIGestureRecognizer& g) { g.touchesBegan({session->touch}, event); });
            if (!session->viewCancelled)
                session->view->touchesBegan({session->touch}, event);
        }
        // Between taps the finger lifts without finish(), so the recognisers are not reset. With
        // `taps` = 2 the first round delivers only the end of the touch, and the second calls
        // touchUp, which settles the session.
        if (i + 1 < taps) {
            auto session = session_;
            session->touch->setPhase(UITouchPhase::Ended);
            auto event = std::make_shared<UIEvent>(UIEventType::Touches, time_);
            session->toRecognizers([&](UIGestureRecognizer& g) { g.touchesEnded({session->touch}, event); });
            if (!session->viewCancelled)
                session->view->touchesEnded({session->touch}, event);
        } else {
            touchUp();
        }
    }
    return hit;
}

bool UIGestureDriver::tapView(const std::shared_ptr<UIView>& view, int taps) {
    if (!view)
        return false;
    CGRect b = view->bounds();
    CGPoint centre{CGRectGetMidX(b), CGRectGetMidY(b)};
    if (!onScreen_)
        return tap(view->convertPointToView(centre, root_), taps);
    auto window = view->window();
    if (!window)
        return false;
    // The window's origin is added because the on-screen driver takes screen points; hitForTouch
    // takes it off again for the window that is hit.
    CGPoint inWindow = view->convertPointToView(centre, window);
    CGPoint origin = window->frame().origin;
    return tap(CGPoint{inWindow.x + origin.x, inWindow.y + origin.y}, taps);
}

bool UIGestureDriver::longPress(CGPoint point, double duration) {
    if (!touchDown(point))
        return false;
    wait(duration);
    // Catches up with the time that wait() added to the manual clock, so the lift is stamped after
    // the hold.
    if (PlatformClock::isManual())
        time_ = std::max(time_, PlatformClock::now());
    touchUp();
    return true;
}

bool UIGestureDriver::pan(CGPoint from, CGPoint to, int steps, double duration, bool cancel) {
    if (!touchDown(from))
        return false;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/steps to 1, so the first move already leaves `from` and the last lands on
        // `to`. With 10 steps over 0.3 seconds from x = 0 to 100, the moves go to 10, 20 and so
        // on, 0.03 seconds apart.
        double f = static_cast<double>(i) / steps;
        touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, duration / steps);
    }
    if (cancel) {
        touchCancel();
    } else {
        touchUp();
    }
    return true;
}
