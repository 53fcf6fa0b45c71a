#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIControl.h"

// A pull-to-refresh control. Headless, the control stands in for its spinner by its
// visibility: beginRefreshing shows it and then enters the refreshing state; endRefreshing
// hides it while still refreshing (as the end animation does) and then leaves the state.
// Both go through setHidden, so a replacement of setHidden sees them.
//
// setHidden and endRefreshing run process-wide implementations that code outside the
// platform may replace, for every refresh control at once, whoever made it (the platform
// has no run-time method exchange). exchange...Implementation installs a replacement and
// answers the implementation it displaces (a null replacement changes nothing and answers
// null); the replacement calls that one to run the
// original behaviour. The platform's own behaviours stay callable as platformSetHidden
// and platformEndRefreshing. Install replacements once, before the controls are used
// (they are used on the main thread); a subclass that overrides setHidden itself bypasses
// them, as it would an exchanged method.
class UIRefreshControl : public UIControl {
public:
    static std::shared_ptr<UIRefreshControl> create();

    bool isRefreshing() const { return refreshing_; }
    // Does nothing while refreshing.
    void beginRefreshing();
    // Runs the installed end-of-refreshing implementation.
    void endRefreshing();
    // Runs the installed setHidden implementation.
    void setHidden(bool hidden) override;

    using SetHiddenImplementation = void (*)(UIRefreshControl& control, bool hidden);
    using EndRefreshingImplementation = void (*)(UIRefreshControl& control);
    static SetHiddenImplementation exchangeSetHiddenImplementation(SetHiddenImplementation replacement);
    static EndRefreshingImplementation exchangeEndRefreshingImplementation(
        EndRefreshingImplementation replacement);

    // The view's hiding, unchanged.
    static void platformSetHidden(UIRefreshControl& control, bool hidden);
    // Hides the control (through setHidden) while still refreshing, then leaves the
    // refreshing state; nothing when not refreshing.
    static void platformEndRefreshing(UIRefreshControl& control);

protected:
    friend struct CreateAccess;
    UIRefreshControl() = default;

private:
    bool refreshing_ = false;
};

using UIRefreshControlPtr = std::shared_ptr<UIRefreshControl>;
