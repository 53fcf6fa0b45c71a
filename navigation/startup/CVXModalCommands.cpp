// The modal and overlay commands of the command executor.

#include <memory>

#include "navigation/animations/AnimationObserver.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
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
#include "navigation/startup/CVXCommandOutcome.h"
#include "navigation/startup/CVXCommandSteps.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIScreen.h"

using CVXCommandSteps::buildLayout;
using CVXCommandSteps::componentIdOf;
using CVXCommandSteps::guarded;

// ---- Modals ----------------------------------------------------------------------------------

void CVXCommandsHandler::showModal(const ScriptValue& layout, const std::string& commandId,
                                   ComponentCompletion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    UIViewControllerPtr newVc;
    if (!buildLayout([&] { newVc = controllerFactory_->createLayout(layout); }, CVXCommandShowModal,
                     rejection))
        return;
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(newVc);
    layoutManager_->addPendingViewController(newVc);
    const bool animated = resolved->animations->showModal->enter->enable->withDefault(true);
    LayoutProtocol::setWaitForRender(newVc, resolved->animations->showModal->enter->shouldWaitForRender());
    if (animated && !LayoutProtocol::waitForRender(newVc))
        AnimationObserver::sharedObserver().beginAnimation();
    newVc->setModalPresentationStyle(
        static_cast<UIModalPresentationStyle>(CVXConvert::UIModalPresentationStyle(
            resolved->modalPresentationStyle->objectWithDefault("default"))));
    newVc->setModalTransitionStyle(static_cast<UIModalTransitionStyle>(CVXConvert::UIModalTransitionStyle(
        resolved->modalTransitionStyle->objectWithDefault("coverVertical"))));

    auto self = this->self<CVXCommandsHandler>();
    showWhenReady(
        newVc, CVXCommandShowModal, rejection, [self, newVc, animated, commandId, completion, rejection] {
            const std::string modalId = componentIdOf(newVc);
            // Settled by the end of the presentation; a presentation the platform does not
            // carry out drops its completion, and with it the outcome, which then rejects.
            auto outcome = std::make_shared<CVXCommandOutcome>(
                completion, rejection, CVXErrorCodeComponentNotFound,
                "showModal failed - there was no screen to present '" + modalId + "' from");
            guarded(CVXCommandShowModal, CVXCommandOutcome::rejectionOf(outcome), [&] {
                std::weak_ptr<UIViewController> weakNew = newVc;
                self->modalManager_->showModal(
                    newVc, animated, [self, weakNew, modalId, commandId, outcome](const std::string&) {
                        self->layoutManager_->removePendingViewController(weakNew.lock());
                        self->sendCommandCompleted(CVXCommandShowModal, commandId);
                        outcome->resolve(modalId);
                    });
            });
        });
    guarded(CVXCommandShowModal, rejection, [&] { LayoutProtocol::render(newVc); });
}

void CVXCommandsHandler::dismissModal(const std::string& componentId, const std::string& commandId,
                                      const ScriptValue& mergeOptions, ComponentCompletion completion,
                                      RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto vc = layoutManager_->findComponentForId(componentId);
    if (!vc || !UIViewControllerCVXOptions::isModal(*vc)) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeModalNotFound,
                                "component with id: '" + componentId + "' is not a modal");
        return;
    }
    bool merged = false;
    guarded(CVXCommandDismissModal, rejection, [&] {
        LayoutProtocol::mergeOptions(LayoutProtocol::presentedComponentViewController(vc),
                                     CVXNavigationOptions::create(&mergeOptions));
        merged = true;
    });
    if (!merged)
        return;
    const bool animated =
        LayoutProtocol::resolveOptionsWithDefault(vc)->animations->dismissModal->exit->enable->withDefault(
            true);
    const std::string modalId = componentIdOf(LayoutProtocol::topMostViewController(vc));
    auto outcome = std::make_shared<CVXCommandOutcome>(
        std::move(completion), rejection, CVXErrorCodeModalNotFound,
        "dismissModal failed - the modal '" + modalId + "' was not dismissed");
    auto self = this->self<CVXCommandsHandler>();
    guarded(CVXCommandDismissModal, CVXCommandOutcome::rejectionOf(outcome), [&] {
        modalManager_->dismissModal(vc, animated, [self, modalId, commandId, outcome] {
            self->sendCommandCompleted(CVXCommandDismissModal, commandId);
            outcome->resolve(modalId);
        });
    });
}

void CVXCommandsHandler::dismissAllModals(const ScriptValue& mergeOptions, const std::string& commandId,
                                          Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    // The command's own options alone decide: not the screens', nor the defaults.
    auto options = CVXNavigationOptions::create(&mergeOptions);
    const bool animated = options->animations->dismissModal->exit->enable->withDefault(true);
    auto outcome = std::make_shared<CVXCommandOutcome>(
        [completion = std::move(completion)](const std::string&) {
            if (completion)
                completion();
        },
        rejection, CVXErrorCodeModalNotFound, "dismissAllModals failed - the modals were not dismissed");
    auto self = this->self<CVXCommandsHandler>();
    guarded(CVXCommandDismissAllModals, CVXCommandOutcome::rejectionOf(outcome), [&] {
        modalManager_->dismissAllModalsAnimated(animated, [self, commandId, outcome] {
            self->sendCommandCompleted(CVXCommandDismissAllModals, commandId);
            outcome->resolve({});
        });
    });
}

// ---- Overlays --------------------------------------------------------------------------------

void CVXCommandsHandler::showOverlay(const ScriptValue& layout, const std::string& commandId,
                                     ComponentCompletion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    UIViewControllerPtr newVc;
    if (!buildLayout([&] { newVc = controllerFactory_->createLayout(layout); }, CVXCommandShowOverlay,
                     rejection))
        return;
    layoutManager_->addPendingViewController(newVc);
    // An overlay shows as soon as it starts rendering.
    LayoutProtocol::setWaitForRender(newVc, false);
    auto self = this->self<CVXCommandsHandler>();
    showWhenReady(newVc, CVXCommandShowOverlay, rejection, [self, newVc, commandId, completion, rejection] {
        guarded(CVXCommandShowOverlay, rejection, [&] {
            auto window = CVXOverlayWindow::create(UIScreen::mainScreen()->bounds());
            window->setRootViewController(newVc);
            auto resolved = LayoutProtocol::resolveOptionsWithDefault(newVc);
            if (resolved->overlay->handleKeyboardEvents->withDefault(false))
                self->overlayManager_->showOverlayWindowAsKeyWindow(window);
            else
                self->overlayManager_->showOverlayWindow(window);
            self->layoutManager_->removePendingViewController(newVc);
            self->sendCommandCompleted(CVXCommandShowOverlay, commandId);
            if (completion)
                completion(componentIdOf(newVc));
        });
    });
    guarded(CVXCommandShowOverlay, rejection, [&] { LayoutProtocol::render(newVc); });
}

void CVXCommandsHandler::dismissOverlay(const std::string& componentId, const std::string& commandId,
                                        Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto vc = layoutManager_->findComponentForId(componentId);
    if (!vc) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeOverlayNotFound, "ComponentId not found");
        return;
    }
    if (!overlayManager_->findWindowByRootViewController(vc)) {
        CVXErrorHandler::reject(
            rejection, CVXErrorCodeOverlayNotFound,
            "dismissOverlay failed - componentId '" + componentId + "' is not the root of an overlay");
        return;
    }
    guarded(CVXCommandDismissOverlay, rejection, [&] {
        overlayManager_->dismissOverlay(vc);
        sendCommandCompleted(CVXCommandDismissOverlay, commandId);
        if (completion)
            completion();
    });
}

void CVXCommandsHandler::dismissAllOverlays(const std::string& commandId) {
    NSAssertMainThread();
    assertReady();
    overlayManager_->dismissAllOverlays();
    sendCommandCompleted(CVXCommandDismissAllOverlays, commandId);
}
