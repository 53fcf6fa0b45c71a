#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

class UIWindow;

enum class UISceneActivationState : int {
    Unattached = -1,
    ForegroundActive = 0,
    ForegroundInactive = 1,
    Background = 2,
};

// One instance of the app's interface that the system connects and moves between the
// foreground and the background.
class UIScene : public NSObject {
public:
    virtual UISceneActivationState activationState() const = 0;
};

// A scene that shows windows. The application runs as one window scene of its own (every
// window belongs to it unless given another), whose state follows the application's:
// active is foreground-active, inactive foreground-inactive, background background. A
// scene made and connected by hand (the system's side, for tests of several scenes) keeps
// the state it is given.
class UIWindowScene : public UIScene {
public:
    static std::shared_ptr<UIWindowScene> create();

    UISceneActivationState activationState() const override;
    // The system moves the scene; an explicit state stops it following the application.
    void setActivationState(UISceneActivationState state) { state_ = state; }
    // The shown windows that belong to the scene, in the application's order (back to front).
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    // The key window when it belongs to the scene.
    std::shared_ptr<UIWindow> keyWindow() const;

protected:
    friend struct CreateAccess;
    UIWindowScene() = default;

private:
    std::optional<UISceneActivationState> state_;
};

using UIWindowScenePtr = std::shared_ptr<UIWindowScene>;
