#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIGestureRecognizerDelegate.h"
#include "platform/uikit/UITouch.h"

class UIView;

enum class UIGestureRecognizerState {
    Possible = 0,
    Began = 1,
    Changed = 2,
    Ended = 3,
    Cancelled = 4,
    Failed = 5,
    Recognized = Ended,
};

const char* NSStringFromUIGestureRecognizerState(UIGestureRecognizerState state);

// A gesture recogniser: a state machine fed with touches by the synthetic gesture driver
// (UIGestureDriver). Targets are blocks, called with the recogniser when it begins,
// changes, ends or is cancelled (a discrete recogniser: when it recognises). The driver
// resets it to Possible once the touches are over.
class UIGestureRecognizer : public NSObject {
public:
    using Action = std::function<void(UIGestureRecognizer& recognizer)>;

    explicit UIGestureRecognizer(Action action = {});

    void addTarget(Action action);
    void removeAllTargets() { actions_.clear(); }

    UIGestureRecognizerState state() const { return state_; }
    // Subclasses (and tests) move the state; leaving Possible for Began or Recognized asks
    // the delegate, the view and the driver's arbitration first, and may end in Failed.
    void setState(UIGestureRecognizerState state);

    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser that has begun cancels it.
    void setEnabled(bool enabled);
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool value) { cancelsTouchesInView_ = value; }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // This recogniser waits until `other` fails, and fails when `other` recognises.
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);
    std::vector<std::shared_ptr<UIGestureRecognizer>> failureRequirements() const;

    // Where the touch is (the centroid of the touches), in a view's coordinates (nil: the
    // window's).
    virtual CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    size_t numberOfTouches() const { return touches_.size(); }

    // Discrete recognisers (tap) go straight from Possible to Recognized.
    virtual bool isDiscrete() const { return false; }

    // Fed by the driver. Subclasses call the base first: it keeps the current touches.
    virtual void touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event);
    virtual void touchesMoved(const std::vector<UITouchPtr>& touches, const UIEventPtr& event);
    virtual void touchesEnded(const std::vector<UITouchPtr>& touches, const UIEventPtr& event);
    // Cancels a recogniser that began, fails one that did not.
    virtual void touchesCancelled(const std::vector<UITouchPtr>& touches, const UIEventPtr& event);
    // Back to Possible, ready for the next touches; subclasses clear their own state too.
    virtual void reset();

    // The driver's arbitration between the recognisers that share a touch.
    class Arbiter {
    public:
        enum class Verdict { Allow, Deny, Defer };
        virtual ~Arbiter() = default;
        virtual Verdict mayBegin(UIGestureRecognizer& recognizer) = 0;
        virtual void didBegin(UIGestureRecognizer& recognizer) = 0;
        virtual void didFail(UIGestureRecognizer& recognizer) = 0;
        virtual void didDefer(UIGestureRecognizer& recognizer, UIGestureRecognizerState wanted) = 0;
    };
    void setArbiter(const std::shared_ptr<Arbiter>& arbiter) { arbiter_ = arbiter; }

    // Set by UIView::addGestureRecognizer / removeGestureRecognizer.
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }

    std::string description() const override;

protected:
    const std::vector<UITouchPtr>& touches() const { return touches_; }
    void fireActions();

    // The common steps of continuous recognisers (pan, long press). The touches moved: a
    // gesture that has begun changes; nothing happens before it began or after it ended.
    void changeIfBegun();
    // The touches lifted: a gesture that has begun ends; one still possible fails.
    void endOrFail();

private:
    std::vector<Action> actions_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    std::weak_ptr<Arbiter> arbiter_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> failureRequirements_;
    std::vector<UITouchPtr> touches_;
    std::string name_;
};

using UIGestureRecognizerPtr = std::shared_ptr<UIGestureRecognizer>;
