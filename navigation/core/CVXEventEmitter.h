#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

class CVXTurboEventEmitter;
class RCTBridge;
class RCTHost;

// Event names of the navigation library.
inline const char* const CVXAppLaunched = "CVX.AppLaunched";
inline const char* const CVXCommandCompleted = "CVX.CommandCompleted";
inline const char* const CVXBottomTabSelected = "CVX.BottomTabSelected";
inline const char* const CVXBottomTabLongPressed = "CVX.BottomTabLongPressed";
inline const char* const CVXBottomTabPressed = "CVX.BottomTabPressed";
inline const char* const CVXComponentWillAppear = "CVX.ComponentWillAppear";
inline const char* const CVXComponentDidAppear = "CVX.ComponentDidAppear";
inline const char* const CVXComponentDidDisappear = "CVX.ComponentDidDisappear";
inline const char* const CVXNavigationButtonPressed = "CVX.NavigationButtonPressed";
inline const char* const CVXModalDismissed = "CVX.ModalDismissed";
inline const char* const CVXSearchBarUpdated = "CVX.SearchBarUpdated";
inline const char* const CVXSearchBarCancelPressed = "CVX.SearchBarCancelPressed";
inline const char* const CVXPreviewCompleted = "CVX.PreviewCompleted";
inline const char* const CVXScreenPopped = "CVX.ScreenPopped";
inline const char* const CVXModalAttemptedToDismiss = "CVX.ModalAttemptedToDismiss";

// What native code of the navigation library calls to tell the scripts something: one
// operation per event, which builds the payload and hands it to the script-facing event
// module (CVXTurboEventEmitter) of the host's current instance. Without a host, or
// while the host has no instance, events are dropped. Main thread.
class CVXEventEmitter : public NSObject {
public:
    // Only the first host is kept.
    void setHost(std::shared_ptr<RCTHost> host);
    std::shared_ptr<RCTHost> host() const { return host_; }
    // The older bridge whose scripts hear these events; nil on the host.
    virtual std::shared_ptr<RCTBridge> bridge() const { return nullptr; }

    void sendOnAppLaunched();
    void sendComponentWillAppear(const std::string& componentId, const std::string& componentName,
                                 const std::string& componentType);
    void sendComponentDidAppear(const std::string& componentId, const std::string& componentName,
                                const std::string& componentType);
    void sendComponentDidDisappear(const std::string& componentId, const std::string& componentName,
                                   const std::string& componentType);
    void sendOnNavigationButtonPressed(const std::string& componentId, const std::string& buttonId);
    void sendBottomTabSelected(long selectedTabIndex, long unselectedTabIndex);
    void sendBottomTabLongPressed(long selectedTabIndex);
    void sendBottomTabPressed(long tabIndex);
    // The command name comes first; the payload has "commandId", "commandName" and
    // "completionTime" (whole milliseconds since 1970).
    void sendOnNavigationCommandCompletion(const std::string& commandName, const std::string& commandId);
    void sendOnSearchBarUpdated(const std::string& componentId, const std::string& text, bool isFocused);
    void sendOnSearchBarCancelPressed(const std::string& componentId);
    void sendOnPreviewCompleted(const std::string& componentId, const std::string& previewComponentId);
    // Nothing is sent without a component id.
    void sendModalsDismissedEvent(const std::optional<std::string>& componentId,
                                  long numberOfModalsDismissed);
    void sendModalAttemptedToDismissEvent(const std::string& componentId);
    void sendScreenPoppedEvent(const std::string& componentId);

    void send(const std::string& eventName, const ScriptValue& body);

protected:
    // The script-facing module that carries the events now: the host's current one.
    virtual std::shared_ptr<CVXTurboEventEmitter> scriptEmitter() const;

private:
    std::shared_ptr<RCTHost> host_;
};

using CVXEventEmitterPtr = std::shared_ptr<CVXEventEmitter>;
