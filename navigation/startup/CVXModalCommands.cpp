// The modal and overlay commands of the command executor.

#include <memory>
#include <string_view>
#include <vector>

#include "navigation/animations/AnimationObserver.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXCommandOrder.h"
#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/modals/CVXModalManager.h"
#include "navigation/options/CVXConvert.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/overlays/CVXOverlayManager.h"
#include "navigation/overlays/CVXOverlayWindow.h"
#include "navigation/screens/UIViewController+CVXOptions.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIScreen.h"

// ---- Modals ----------------------------------------------------------------------------------

void CVXCommandsHandler::showModal(const ScriptValue& layout, const std::string& commandId,
                                   ComponentCompletion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command = std::make_shared<CVXCommand>(CVXCommandShowModal, commandId, std::move(completion),
                                                std::move(rejection));
    auto newVc = buildLayout(command, layout);
    if (!newVc)
        return;
    bring(command, newVc);
    const auto& resolved = command->options();
    // Read from the options the new controller brought; the presentation is animated unless they
    // turn it off.
    const bool animated = resolved->animations->showModal->enter->enable->withDefault(true);
    LayoutProtocol::setWaitForRender(newVc, resolved->animations->showModal->enter->shouldWaitForRender());
    // Reads back the wait flag set just above, so the two steps cannot change places. A modal that
    // waits for its render, or is not animated, does not announce an animation here.
    if (animated && !LayoutProtocol::waitForRender(newVc))
        AnimationObserver::sharedObserver().beginAnimation();
    // Both styles have to be on the controller before it is presented, since UIKit reads them at
    // that moment. Options that name none give "default" and "coverVertical".
    newVc->setModalPresentationStyle(
        static_cast<UIModalPresentationStyle>(CVXConvert::UIModalPresentationStyle(
            resolved->modalPresentationStyle->objectWithDefault("default"))));
    newVc->setModalTransitionStyle(static_cast<UIModalTransitionStyle>(CVXConvert::UIModalTransitionStyle(
        resolved->modalTransitionStyle->objectWithDefault("coverVertical"))));

    // Entered only after the build has succeeded, so a layout that was rejected never takes a
    // place that later modals would wait behind.
    modalOrder_->enter(command);
    auto self = this->self<CVXCommandsHandler>();
    // Two conditions have to be met: the screen is ready, and the commands ahead of it in
    // modalOrder_ have had their turn. A modal that is ready early waits inside runInTurn, which
    // is why these steps capture by value.
    command->showWhenReady([self, command, animated] {
        // Until its turn comes the step holds the modal: nothing else does once it is ready.
        self->modalOrder_->runInTurn(command, [self, command, animated, vc = command->controller()] {
            // Settled by the end of the presentation; a presentation the platform does not
            // carry out drops its completion, and with it the command, which then rejects.
            command->rejectWhenDropped(
                CVXErrorCodeComponentNotFound,
                "showModal failed - there was no screen to present '" + command->componentId() + "' from");
            command->guarded([&] {
                // The id passed in is ignored; the promise gets the id of the controller the
                // command brought. This completion also holds the command, so letting go of it
                // unused is what sets off the rejection prepared above.
                self->modalManager_->showModal(vc, animated, [self, command](const std::string&) {
                    self->complete(command, command->componentId());
                });
            });
        });
    });
    // Last, because a modal that does not wait for its render may be shown from within this call.
    command->render();
}

CVXCommandPtr CVXCommandsHandler::unshownModalCommandOf(const UIViewControllerPtr& vc) const {
    // Climbs from the screen to the top of its tree, since a showModal command knows only the
    // controller it brought. The id of a screen inside a stack that is shown as a modal thus still
    // finds the command of that stack.
    auto modal = CVXModalManager::topViewControllerParent(vc);
    for (const auto& command : layoutManager_->pendingCommands()) {
        // The string_view makes this a comparison of text; two plain C strings would be compared
        // by address.
        if (command->name() == std::string_view(CVXCommandShowModal) && command->controller() == modal)
            return command;
    }
    return nullptr;
}

void CVXCommandsHandler::dropModalsOfReplacedRoot(const CVXCommandPtr& setRoot) {
    // Relies on the pending commands standing in the order they were issued. With showModal,
    // setRoot, showModal pending, the first is dropped, the loop ends at the setRoot, and the last
    // is kept for the new root. The set root is itself in the list, as bring() put it there.
    for (const auto& command : layoutManager_->pendingCommands()) {
        if (command == setRoot)
            return;
        if (command->name() == std::string_view(CVXCommandShowModal))
            command->drop("was not shown: the root it was presented on was replaced by setRoot");
    }
}

void CVXCommandsHandler::dismissModal(const std::string& componentId, const std::string& commandId,
                                      const ScriptValue& mergeOptions, ComponentCompletion completion,
                                      RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command = std::make_shared<CVXCommand>(CVXCommandDismissModal, commandId, std::move(completion),
                                                std::move(rejection));
    // Finds screens of modals still waiting to be shown as well, because pending controllers can
    // be found by id.
    auto vc = layoutManager_->findComponentForId(componentId);
    auto show = vc ? unshownModalCommandOf(vc) : nullptr;
    // No waiting showModal holds the screen: it is dismissed now, or rejected in dismissModalOf
    // when it was not found or is not in a modal.
    if (!show)
        return dismissModalOf(command, vc, componentId, mergeOptions);
    // Asked for before its modal was shown: the dismissal applies once it is, or fails as
    // the modal did.
    command->rejectWhenDropped(CVXErrorCodeModalNotFound,
                               "dismissModal failed - the modal of '" + componentId + "' was never shown");
    auto self = this->self<CVXCommandsHandler>();
    // Weak, so that a waiting dismissal does not keep the modal's screen alive. If it is gone by
    // the time the dismissal runs, lock() gives null and dismissModalOf rejects the command as not
    // a modal.
    std::weak_ptr<UIViewController> weakVc = vc;
    // Called with a rejection when the modal failed, which is passed on unchanged as the answer to
    // this command, or without one once the modal has been shown.
    show->whenSettled([self, command, weakVc, componentId, mergeOptions](const auto& showRejection) {
        if (showRejection)
            return command->reject(*showRejection);
        // Not inside the presentation's completion, which the platform is still running.
        dispatch_async(dispatch_get_main_queue(), [self, command, weakVc, componentId, mergeOptions] {
            self->dismissModalOf(command, weakVc.lock(), componentId, mergeOptions);
        });
    });
}

void CVXCommandsHandler::dismissModalOf(const CVXCommandPtr& command, const UIViewControllerPtr& vc,
                                        const std::string& componentId, const ScriptValue& mergeOptions) {
    if (!vc || !UIViewControllerCVXOptions::isModal(*vc)) {
        return command->reject(CVXErrorCodeModalNotFound,
                               "component with id: '" + componentId + "' is not a modal");
    }
    // Checked before anything is merged: a rejected dismissal leaves the screen as it was.
    auto target = LayoutProtocol::presentedComponentViewController(vc);
    auto options = CVXNavigationOptions::create(&mergeOptions);
    if (auto missing = missingOptionMessage(options, target))
        return command->reject(CVXErrorCodeLayoutFailed, "dismissModal failed - " + *missing);
    // An exception in the merge rejects the command, and the check after it then keeps the modal
    // from being dismissed under a promise that has already failed.
    command->guarded([&] { LayoutProtocol::mergeOptions(target, options); });
    if (command->settled())
        return;
    // Read after the merge, so the command's own options can decide: a dismissModal exit with
    // enable set to false, merged just above, makes this very dismissal unanimated.
    const bool animated =
        LayoutProtocol::resolveOptionsWithDefault(vc)->animations->dismissModal->exit->enable->withDefault(
            true);
    // Taken while the modal is still in place. The promise resolves with this id, that of the
    // modal's root, which can differ from the id the scripts passed in.
    const std::string modalId = LayoutProtocol::componentId(LayoutProtocol::topMostViewController(vc));
    command->rejectWhenDropped(CVXErrorCodeModalNotFound,
                               "dismissModal failed - the modal '" + modalId + "' was not dismissed");
    auto self = this->self<CVXCommandsHandler>();
    command->guarded([&] {
        modalManager_->dismissModal(vc, animated,
                                    [self, command, modalId] { self->complete(command, modalId); });
    });
}

void CVXCommandsHandler::dismissAllModals(const ScriptValue& mergeOptions, const std::string& commandId,
                                          Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    // The scripts' completion takes no id here, so it is wrapped to fit the command's completion,
    // which does.
    auto command = std::make_shared<CVXCommand>(CVXCommandDismissAllModals, commandId,
                                                CVXCommand::withoutComponentId(std::move(completion)),
                                                std::move(rejection));
    // The command's own options alone decide: not the screens', nor the defaults.
    auto options = CVXNavigationOptions::create(&mergeOptions);
    const bool animated = options->animations->dismissModal->exit->enable->withDefault(true);
    command->rejectWhenDropped(CVXErrorCodeModalNotFound,
                               "dismissAllModals failed - the modals were not dismissed");
    // Takes its place at once, even if the dismissal has to wait below, so that modals asked for
    // after this command are presented after it and are not swept away with the others.
    modalOrder_->enter(command);
    auto self = this->self<CVXCommandsHandler>();
    // Kept as one step because it is run from two places: directly, or after the last waiting
    // modal has settled. It captures by value to outlive this call.
    auto dismissAll = [self, command, animated] {
        self->modalOrder_->runInTurn(command, [self, command, animated] {
            command->guarded([&] {
                self->modalManager_->dismissAllModalsAnimated(animated,
                                                              [self, command] { self->complete(command); });
            });
        });
    };
    // The modals asked for before it go with the others, once they are shown.
    std::vector<CVXCommandPtr> shows;
    // The waiting modals are gathered first so that their number is known before the first
    // whenSettled is registered; a count that grew along the way could reach zero too early.
    for (const auto& pending : layoutManager_->pendingCommands()) {
        if (pending->name() == std::string_view(CVXCommandShowModal))
            shows.push_back(pending);
    }
    if (shows.empty())
        return dismissAll();
    // Shared by the callbacks of all the shows. With two modals waiting it goes from 2 to 1 to 0,
    // and only the second to settle starts the dismissal. A modal that was rejected counts too, as
    // otherwise the dismissal would wait for ever.
    auto waiting = std::make_shared<size_t>(shows.size());
    for (const auto& show : shows) {
        show->whenSettled([waiting, dismissAll](const auto&) {
            // Put on the main queue for the reason given in dismissModal: the last modal may be
            // settling inside its own presentation's completion.
            if (--*waiting == 0)
                dispatch_async(dispatch_get_main_queue(), dismissAll);
        });
    }
}

// ---- Overlays --------------------------------------------------------------------------------

void CVXCommandsHandler::showOverlay(const ScriptValue& layout, const std::string& commandId,
                                     ComponentCompletion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command = std::make_shared<CVXCommand>(CVXCommandShowOverlay, commandId, std::move(completion),
                                                std::move(rejection));
    auto newVc = buildLayout(command, layout);
    if (!newVc)
        return;
    bring(command, newVc);
    // An overlay shows as soon as it starts rendering.
    LayoutProtocol::setWaitForRender(newVc, false);
    auto self = this->self<CVXCommandsHandler>();
    // Overlays take no place in modalOrder_, so a modal that is still waiting does not hold them
    // back.
    command->showWhenReady([self, command] {
        command->guarded([&] {
            auto window = CVXOverlayWindow::create(UIScreen::mainScreen()->bounds());
            window->setRootViewController(command->controller());
            // Only an overlay whose options ask to handle the keyboard becomes the key window,
            // since key events go to that window; by default the main window keeps them.
            if (command->options()->overlay->handleKeyboardEvents->withDefault(false))
                self->overlayManager_->showOverlayWindowAsKeyWindow(window);
            else
                self->overlayManager_->showOverlayWindow(window);
            // No transition is waited for: the command completes as soon as the window has been
            // handed to the overlay manager.
            self->complete(command, command->componentId());
        });
    });
    command->render();
}

void CVXCommandsHandler::dismissOverlay(const std::string& componentId, const std::string& commandId,
                                        Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command = std::make_shared<CVXCommand>(CVXCommandDismissOverlay, commandId,
                                                CVXCommand::withoutComponentId(std::move(completion)),
                                                std::move(rejection));
    auto vc = layoutManager_->findComponentForId(componentId);
    if (!vc)
        return command->reject(CVXErrorCodeOverlayNotFound, "ComponentId not found");
    // A screen nested inside an overlay is found by its id but is not the window's root
    // controller, so it gets this rejection and the overlay stays.
    if (!overlayManager_->findWindowByRootViewController(vc)) {
        return command->reject(
            CVXErrorCodeOverlayNotFound,
            "dismissOverlay failed - componentId '" + componentId + "' is not the root of an overlay");
    }
    // Completion is inside the guard as well, after the dismissal, so an exception while
    // dismissing rejects the command without a completion event having been sent.
    command->guarded([&] {
        overlayManager_->dismissOverlay(vc);
        complete(command);
    });
}

// There is no promise to settle, so no CVXCommand is made and the event is the only answer. It is
// sent even when no overlay was showing.
void CVXCommandsHandler::dismissAllOverlays(const std::string& commandId) {
    NSAssertMainThread();
    assertReady();
    overlayManager_->dismissAllOverlays();
    sendCommandCompleted(CVXCommandDismissAllOverlays, commandId);
}
