/*
 * Replaces the window's root, merges and replaces options, and supplies the steps with which
 * commands build screens, report failures and complete. A set root goes through a CVXCommand: the
 * tree is built, registered as pending, given a place in modalOrder_, and put on the window only
 * from its ready step, after which complete() sends the event and resolves. The two option
 * commands have no CVXCommand and answer through their bare blocks, so they send no completion
 * event. They check the new options before they change anything.
 */
#include "navigation/startup/CVXCommandsHandler.h"

#include "navigation/animations/CVXSetRootAnimator.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXCommandOrder.h"
#include "navigation/core/CVXDefaultOptionsHelper.h"
#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/modals/CVXModalManager.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXRequiredOptions.h"
#include "navigation/options/CVXUtils.h"
#include "navigation/options/OptionsParseContext.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CATransaction.h"
#include "platform/runtime/RCTI18nUtil.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIWindow.h"

CVXCommandsHandler::CVXCommandsHandler(std::shared_ptr<CVXViewControllerFactory> controllerFactory,
                                       std::shared_ptr<CVXLayoutManager> layoutManager,
                                       std::shared_ptr<CVXEventEmitter> eventEmitter,
                                       std::shared_ptr<CVXModalManager> modalManager,
                                       std::shared_ptr<CVXOverlayManager> overlayManager,
                                       std::shared_ptr<CVXSetRootAnimator> setRootAnimator,
                                       std::shared_ptr<UIWindow> mainWindow)
    : controllerFactory_(std::move(controllerFactory)),
      layoutManager_(std::move(layoutManager)),
      eventEmitter_(std::move(eventEmitter)),
      modalManager_(std::move(modalManager)),
      overlayManager_(std::move(overlayManager)),
      mainWindow_(std::move(mainWindow)),
      setRootAnimator_(std::move(setRootAnimator)),
      modalOrder_(std::make_shared<CVXCommandOrder>()) {}

// ---- Steps every command takes ---------------------------------------------------------------

UIViewControllerPtr CVXCommandsHandler::buildLayout(const CVXCommandPtr& command, const ScriptValue& layout) {
    NSErrorPtr error;
    // Failure is judged by the error alone, and it rejects the command here. Callers then only
    // have to return when the controller is null.
    auto vc = controllerFactory_->createLayout(layout, &error);
    if (error)
        rejectUnbuilt(command, error);
    return vc;
}

std::vector<UIViewControllerPtr> CVXCommandsHandler::buildChildren(const CVXCommandPtr& command,
                                                                   const ScriptValue& children) {
    NSErrorPtr error;
    // A failure is told through the command's rejection, not through the vector that is returned.
    auto controllers = controllerFactory_->createChildrenLayout(children, &error);
    if (error)
        rejectUnbuilt(command, error);
    return controllers;
}

void CVXCommandsHandler::rejectUnbuilt(const CVXCommandPtr& command, const NSErrorPtr& error) {
    const std::string reason = error->localizedFailureReason();
    NSLog("%s: the layout cannot be built: %s", command->name(), reason.c_str());
    // The factory's code is cast as it stands, so the errors it makes have to carry values of
    // CVXErrorCode.
    command->reject(static_cast<CVXErrorCode>(error->code()), reason);
}

std::optional<std::string> CVXCommandsHandler::missingOptionMessage(const CVXNavigationOptionsPtr& options,
                                                                    const UIViewControllerPtr& into) {
    // The merge goes into a copy, since this is only a check and must not alter what the
    // controller has. An option the screen already has therefore need not be repeated in the new
    // ones. Without a controller the options are judged alone, as for the defaults. The text is
    // only the end of a message: callers put, say, "mergeOptions failed - " before it.
    auto merged =
        into ? LayoutProtocol::resolveOptionsWithDefault(into)->copy()->mergeOptions(options) : options;
    auto missing = missingRequiredOption(*merged);
    return missing ? std::optional(*missing + " is missing") : std::nullopt;
}

void CVXCommandsHandler::bring(const CVXCommandPtr& command, UIViewControllerPtr vc) {
    // The command gets its controller before it joins the pending list, because code that walks
    // the list, such as unshownModalCommandOf, compares controllers.
    command->bring(std::move(vc));
    layoutManager_->addPendingCommand(command);
}

void CVXCommandsHandler::complete(const CVXCommandPtr& command, const std::string& componentId) {
    // A transition can end after its command was rejected or dropped; the event must not then
    // announce a success. For an unsettled command the event is sent before the promise resolves.
    if (command->settled())
        return;
    sendCommandCompleted(command->name(), command->commandId());
    command->resolve(componentId);
}

void CVXCommandsHandler::sendCommandCompleted(const std::string& commandName, const std::string& commandId) {
    if (eventEmitter_)
        eventEmitter_->sendOnNavigationCommandCompletion(commandName, commandId);
}

void CVXCommandsHandler::dropPendingCommands() {
    NSAssertMainThread();
    for (const auto& command : layoutManager_->pendingCommands())
        command->dropUnshown("was not shown before the script bundle reloaded");
}

// ---- Set root --------------------------------------------------------------------------------

void CVXCommandsHandler::applyDirectionFromDefaultOptions() {
    // Defaults without a direction leave the earlier setting in force instead of going back to
    // left-to-right.
    const auto& defaults = controllerFactory_->defaultOptions();
    if (!defaults || !defaults->layout->direction->hasValue())
        return;
    // Any value other than "rtl" counts as left-to-right. So "rtl" gives true and
    // ForceRightToLeft, while "ltr" gives false and ForceLeftToRight, which also undoes an earlier
    // "rtl".
    bool rtl = defaults->layout->direction->withDefault(std::string()) == "rtl";
    RCTI18nUtil::sharedInstance().allowRTL(rtl);
    RCTI18nUtil::sharedInstance().forceRTL(rtl);
    auto attribute =
        rtl ? UISemanticContentAttribute::ForceRightToLeft : UISemanticContentAttribute::ForceLeftToRight;
    UIAppearanceProxy::forClass<UIView>().setSemanticContentAttribute(attribute);
    UINavigationBar::appearance().setSemanticContentAttribute(attribute);
}

void CVXCommandsHandler::setRoot(const ScriptValue& layout, const std::string& commandId,
                                 ComponentCompletion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command = std::make_shared<CVXCommand>(CVXCommandSetRoot, commandId, std::move(completion),
                                                std::move(rejection));
    // The direction goes first: the views of the new tree take it from the appearance as
    // they are made, the root stack's navigation bar among them.
    applyDirectionFromDefaultOptions();
    // A layout that cannot be built must leave the screens as they were.
    const ScriptValue root = layout.is_object() && layout.contains("root") ? layout["root"] : ScriptValue();
    // A layout that is not a map, or has no "root" entry, reaches the factory as an empty
    // ScriptValue, and an error from the factory rejects the command like that of any other
    // layout.
    auto vc = buildLayout(command, root);
    if (!vc)
        return;
    bring(command, vc);
    // The place is taken when the command is issued, not when its tree is ready, so that a
    // showModal issued afterwards comes after this root even if its own screen is ready sooner.
    modalOrder_->enter(command);
    const auto& resolved = command->options();
    LayoutProtocol::setWaitForRender(
        vc, resolved->animations->setRoot->waitForRender->withDefault(CVXUtils::getDefaultWaitForRender()));
    // Without a duration in the options the animator gets 0.
    const double duration = resolved->animations->setRoot->alpha->duration->withDefault(0.0);

    auto self = this->self<CVXCommandsHandler>();
    // The old root stays on the window until the new tree is ready. The step holds the executor
    // and the command by shared pointer, as it may run long after setRoot has returned.
    command->showWhenReady([self, command, duration] {
        // The inner steps capture by reference, so they have to run before runAhead returns. The
        // completion given to the animator can outlive them and therefore captures by value.
        self->modalOrder_->runAhead(command, [&] {
            command->guarded([&] {
                auto window = self->mainWindow_;
                auto old = window->rootViewController();
                // Goes before the old tree is destroyed: modals still waiting to be presented on
                // it are rejected rather than shown over the new root.
                self->dropModalsOfReplacedRoot(command);
                // The modals of the old root go with it: told first, before its screens
                // go silent, then taken off the window before the new root is in.
                if (self->modalManager_)
                    self->modalManager_->modalsWillGoWithRoot();
                LayoutProtocol::destroy(old);
                if (self->modalManager_)
                    self->modalManager_->removeModalsOfRoot();
                window->setRootViewController(command->controller());
                // Without a splash screen nothing has shown the window yet.
                if (window->isHidden())
                    window->makeKeyAndVisible();
                self->setRootAnimator_->animate(
                    window, duration, [self, command] { self->complete(command, command->componentId()); });
            });
        });
    });
    // Comes last: a tree that does not wait for its render can be ready as soon as rendering
    // starts, and the wait flag and the ready step must be in place by then.
    command->render();
}

// ---- Options ---------------------------------------------------------------------------------

void CVXCommandsHandler::mergeOptions(const std::string& componentId, const ScriptValue& options,
                                      Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto vc = layoutManager_->findComponentForId(componentId);
    options_parse::ScreenScope screen(componentId);
    auto newOptions = CVXNavigationOptions::create(&options);
    // A controller that has not adopted the layout protocol is treated like an id that is not
    // found: nothing is merged and the completion is called at once.
    if (vc && LayoutProtocol::adopter(vc)) {
        if (auto missing = missingOptionMessage(newOptions, vc)) {
            CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed, "mergeOptions failed - " + *missing);
            return;
        }
        // A second check ahead of the merge, with its own code: options that name a tab which is
        // not there are refused as a whole instead of being applied in part.
        if (auto missing = CVXBottomTabsController::missingTab(*newOptions, vc)) {
            CVXErrorHandler::reject(rejection, CVXErrorCodeComponentNotFound,
                                    "mergeOptions failed - " + *missing);
            return;
        }
        CATransaction::begin();
        // Set before the merge because a transaction's completion block waits for the animations
        // added after it. When the merge adds none, the block runs once the transaction is
        // committed.
        CATransaction::setCompletionBlock([completion] {
            if (completion)
                completion();
        });
        // Catching here lets commit() be reached, which balances begin() and releases the
        // completion block.
        try {
            LayoutProtocol::mergeOptions(vc, newOptions);
        } catch (const std::exception& e) {
            NSLog("mergeOptions failed: %s", e.what());
        }
        CATransaction::commit();
        return;
    }
    if (completion)
        completion();
}

void CVXCommandsHandler::setDefaultOptions(const ScriptValue& options, Completion completion,
                                           RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    options_parse::ScreenScope screen("default options");
    auto defaults = CVXNavigationOptions::create(&options);
    // Every screen shown from now on would fail half-way with such defaults.
    if (auto missing = missingOptionMessage(defaults)) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed,
                                "setDefaultOptions failed - " + *missing);
        return;
    }
    // The factory keeps the defaults for controllers made later, and the walk hands them to those
    // already under the main root. The layout direction among them is read by setRoot through the
    // factory.
    controllerFactory_->setDefaultOptions(defaults);
    CVXDefaultOptionsHelper::recursivelySetDefaultOptions(defaults, mainWindow_->rootViewController());
    if (completion)
        completion();
}
