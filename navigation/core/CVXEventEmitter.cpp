/*
 * Turns navigation happenings into script events. The senders build an event body and pass it to
 * send(), which asks scriptEmitter() for the host's module and forwards the event name and body to
 * it. Nothing is queued here: an event sent before setHost(), or while the host gives no module of
 * the expected type, is lost. setHost() therefore has to come before the first event that must
 * arrive.
 */
#include "navigation/core/CVXEventEmitter.h"

#include "navigation/core/CVXTurboEventEmitter.h"
#include "navigation/options/CVXUtils.h"
#include "platform/runtime/RCTHost.h"

namespace {

// One builder for the three appearance events, so their listeners read the same keys.
ScriptValue componentPayload(const std::string& componentId, const std::string& componentName,
                             const std::string& componentType) {
    return {{"componentId", componentId}, {"componentName", componentName}, {"componentType", componentType}};
}

}  // namespace

void CVXEventEmitter::setHost(std::shared_ptr<RCTHost> host) {
    // The first host stays: a later call with another one changes nothing, though after a null
    // host the next call still counts.
    if (!host_)
        host_ = std::move(host);
}

std::shared_ptr<CVXTurboEventEmitter> CVXEventEmitter::scriptEmitter() const {
    if (!host_)
        return nullptr;
    // Looked up for each event, so no module is held here between sends. A module of another type
    // gives null from the cast, and send() then does nothing.
    return std::dynamic_pointer_cast<CVXTurboEventEmitter>(host_->moduleForName(CVXTurboEventEmitter::kName));
}

void CVXEventEmitter::send(const std::string& eventName, const ScriptValue& body) {
    if (auto module = scriptEmitter())
        module->send(eventName, body);
}

void CVXEventEmitter::sendOnAppLaunched() {
    send(CVXAppLaunched, nullptr);
}

void CVXEventEmitter::sendComponentWillAppear(const std::string& componentId,
                                              const std::string& componentName,
                                              const std::string& componentType) {
    send(CVXComponentWillAppear, componentPayload(componentId, componentName, componentType));
}

void CVXEventEmitter::sendComponentDidAppear(const std::string& componentId, const std::string& componentName,
                                             const std::string& componentType) {
    send(CVXComponentDidAppear, componentPayload(componentId, componentName, componentType));
}

void CVXEventEmitter::sendComponentDidDisappear(const std::string& componentId,
                                                const std::string& componentName,
                                                const std::string& componentType) {
    send(CVXComponentDidDisappear, componentPayload(componentId, componentName, componentType));
}

void CVXEventEmitter::sendOnNavigationButtonPressed(const std::string& componentId,
                                                    const std::string& buttonId) {
    send(CVXNavigationButtonPressed, {{"componentId", componentId}, {"buttonId", buttonId}});
}

void CVXEventEmitter::sendBottomTabSelected(long selectedTabIndex, long unselectedTabIndex) {
    // Moving from tab 0 to tab 2 sends selectedTabIndex 2 and unselectedTabIndex 0.
    send(CVXBottomTabSelected,
         {{"selectedTabIndex", selectedTabIndex}, {"unselectedTabIndex", unselectedTabIndex}});
}

void CVXEventEmitter::sendBottomTabLongPressed(long selectedTabIndex) {
    send(CVXBottomTabLongPressed, {{"selectedTabIndex", selectedTabIndex}});
}

void CVXEventEmitter::sendBottomTabPressed(long tabIndex) {
    // The index goes under tabIndex here but under selectedTabIndex for a long press, so a
    // listener cannot share one key for both.
    send(CVXBottomTabPressed, {{"tabIndex", tabIndex}});
}

void CVXEventEmitter::sendOnNavigationCommandCompletion(const std::string& commandName,
                                                        const std::string& commandId) {
    // The time is read while the body is built, so it marks when the completion is reported.
    send(CVXCommandCompleted, {{"commandId", commandId},
                               {"commandName", commandName},
                               {"completionTime", CVXUtils::getCurrentTimestamp()}});
}

void CVXEventEmitter::sendOnSearchBarUpdated(const std::string& componentId, const std::string& text,
                                             bool isFocused) {
    send(CVXSearchBarUpdated, {{"componentId", componentId}, {"text", text}, {"isFocused", isFocused}});
}

void CVXEventEmitter::sendOnSearchBarCancelPressed(const std::string& componentId) {
    send(CVXSearchBarCancelPressed, {{"componentId", componentId}});
}

void CVXEventEmitter::sendOnPreviewCompleted(const std::string& componentId,
                                             const std::string& previewComponentId) {
    send(CVXPreviewCompleted, {{"componentId", componentId}, {"previewComponentId", previewComponentId}});
}

void CVXEventEmitter::sendModalsDismissedEvent(const std::optional<std::string>& componentId,
                                               long numberOfModalsDismissed) {
    // Without an id there is no event; an empty string counts as an id and is sent.
    if (!componentId)
        return;
    send(CVXModalDismissed, {{"componentId", *componentId}, {"modalsDismissed", numberOfModalsDismissed}});
}

void CVXEventEmitter::sendModalAttemptedToDismissEvent(const std::string& componentId) {
    send(CVXModalAttemptedToDismiss, {{"componentId", componentId}});
}

void CVXEventEmitter::sendScreenPoppedEvent(const std::string& componentId) {
    send(CVXScreenPopped, {{"componentId", componentId}});
}
