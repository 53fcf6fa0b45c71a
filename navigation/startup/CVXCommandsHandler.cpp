#include "navigation/startup/CVXCommandsHandler.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "navigation/animations/AnimationObserver.h"
#include "navigation/animations/CVXSetRootAnimator.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXDefaultOptionsHelper.h"
#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/core/UIViewController+Utils.h"
#include "navigation/modals/CVXModalManager.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXRequiredOptions.h"
#include "navigation/options/CVXUtils.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/stack/UINavigationController+CVXCommands.h"
#include "navigation/startup/CVXCommandOutcome.h"
#include "navigation/startup/CVXCommandSteps.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CATransaction.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTI18nUtil.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIWindow.h"

namespace {

using CVXCommandSteps::buildLayout;
using CVXCommandSteps::componentIdOf;
using CVXCommandSteps::guarded;

std::string notFoundMessage(const char* command, const std::string& componentId) {
    return std::string(command) + " component failed - componentId '" + componentId + "' not found";
}

// Layouts placed under a controller may not make the window's tree deeper than one layout
// may be on its own.
std::optional<std::string> tooDeepUnder(const UIViewControllerPtr& parent,
                                        const std::vector<UIViewControllerPtr>& layouts) {
    int below = 0;
    for (const auto& layout : layouts) below = std::max(below, UIViewControllerUtils::levelsBelow(*layout));
    if (UIViewControllerUtils::levelsFromRoot(*parent) + below <= CVXMaxLayoutDepth)
        return std::nullopt;
    return "the layout would nest the screens deeper than " + std::to_string(CVXMaxLayoutDepth) + " levels";
}

// The option that showing `options` needs and lacks, as a message; merged into what the
// controller has when it is given.
std::optional<std::string> missingOptionMessage(const CVXNavigationOptionsPtr& options,
                                                const UIViewControllerPtr& into = nullptr) {
    auto merged =
        into ? LayoutProtocol::resolveOptionsWithDefault(into)->copy()->mergeOptions(options) : options;
    auto missing = missingRequiredOption(*merged);
    return missing ? std::optional(*missing + " is missing") : std::nullopt;
}

// Preview tags are the runtime's view tags: whole numbers a script can hold exactly.
constexpr double kMaxPreviewTag = 9007199254740991.0;  // 2^53 - 1

// A command that fails after building its controller and before showing it lets it go.
void rejectUnshown(CVXLayoutManager& layoutManager, const UIViewControllerPtr& built,
                   const RCTPromiseRejectBlock& rejection, CVXErrorCode code, const std::string& message) {
    layoutManager.removePendingViewController(built);
    CVXErrorHandler::reject(rejection, code, message);
}

}  // namespace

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
      setRootAnimator_(std::move(setRootAnimator)) {}

void CVXCommandsHandler::sendCommandCompleted(const std::string& commandName, const std::string& commandId) {
    if (eventEmitter_)
        eventEmitter_->sendOnNavigationCommandCompletion(commandName, commandId);
}

void CVXCommandsHandler::applyDirectionFromDefaultOptions() {
    const auto& defaults = controllerFactory_->defaultOptions();
    if (!defaults || !defaults->layout->direction->hasValue())
        return;
    bool rtl = defaults->layout->direction->withDefault(std::string()) == "rtl";
    RCTI18nUtil::sharedInstance().allowRTL(rtl);
    RCTI18nUtil::sharedInstance().forceRTL(rtl);
    auto attribute =
        rtl ? UISemanticContentAttribute::ForceRightToLeft : UISemanticContentAttribute::ForceLeftToRight;
    UIAppearanceProxy::forClass<UIView>().setSemanticContentAttribute(attribute);
    UINavigationBar::appearance().setSemanticContentAttribute(attribute);
}

void CVXCommandsHandler::showWhenReady(const UIViewControllerPtr& vc, const char* commandName,
                                       RCTPromiseRejectBlock rejection, CVXReadyCallback show) {
    pendingCommands_.push_back({vc, commandName, std::move(rejection)});
    std::weak_ptr<CVXCommandsHandler> weakExecutor = weakSelf<CVXCommandsHandler>();
    std::weak_ptr<UIViewController> weakVc = vc;
    LayoutProtocol::setReactViewReadyCallback(vc, [weakExecutor, weakVc, show = std::move(show)] {
        if (auto self = weakExecutor.lock())
            self->forgetPendingCommand(weakVc.lock());
        show();
    });
}

void CVXCommandsHandler::forgetPendingCommand(const UIViewControllerPtr& vc) {
    std::erase_if(pendingCommands_, [&](const PendingCommand& command) {
        auto held = command.controller.lock();
        return !held || held == vc;
    });
}

void CVXCommandsHandler::dropPendingCommands() {
    NSAssertMainThread();
    auto commands = std::move(pendingCommands_);
    pendingCommands_.clear();
    for (auto& command : commands) {
        auto vc = command.controller.lock();
        if (!vc)
            continue;
        // The ready callback is what holds the controller: without it the controller and
        // its subtree go.
        LayoutProtocol::setReactViewReadyCallback(vc, nullptr);
        layoutManager_->removePendingViewController(vc);
        CVXErrorHandler::reject(command.rejection, CVXErrorCodeCommandDropped,
                                std::string(command.name) + " failed - componentId '" + componentIdOf(vc) +
                                    "' was not shown before the script bundle reloaded");
    }
}

// ---- Set root --------------------------------------------------------------------------------

void CVXCommandsHandler::setRoot(const ScriptValue& layout, const std::string& commandId,
                                 ComponentCompletion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    // The direction goes first: the views of the new tree take it from the appearance as
    // they are made, the root stack's navigation bar among them.
    applyDirectionFromDefaultOptions();
    if (modalManager_)
        modalManager_->reset();
    // A layout that cannot be built must leave the screens as they were.
    UIViewControllerPtr vc;
    const ScriptValue root = layout.is_object() && layout.contains("root") ? layout["root"] : ScriptValue();
    if (!buildLayout([&] { vc = controllerFactory_->createLayout(root); }, CVXCommandSetRoot, rejection))
        return;
    layoutManager_->addPendingViewController(vc);

    auto resolved = LayoutProtocol::resolveOptionsWithDefault(vc);
    LayoutProtocol::setWaitForRender(
        vc, resolved->animations->setRoot->waitForRender->withDefault(CVXUtils::getDefaultWaitForRender()));
    const double duration = resolved->animations->setRoot->alpha->duration->withDefault(0.0);

    auto self = this->self<CVXCommandsHandler>();
    std::weak_ptr<UIViewController> weakVc = vc;
    // The ready callback holds the new root until it has run (it is stored on the root
    // itself and cleared when it runs): nothing else holds a root that is still rendering.
    showWhenReady(
        vc, CVXCommandSetRoot, rejection, [self, vc, weakVc, duration, commandId, completion, rejection] {
            guarded(CVXCommandSetRoot, rejection, [&] {
                auto window = self->mainWindow_;
                LayoutProtocol::destroy(window->rootViewController());
                window->setRootViewController(vc);
                // Without a splash screen nothing has shown the window yet.
                if (window->isHidden())
                    window->makeKeyAndVisible();
                self->setRootAnimator_->animate(
                    window, duration, [self, weakVc, rootId = componentIdOf(vc), commandId, completion] {
                        self->layoutManager_->removePendingViewController(weakVc.lock());
                        self->sendCommandCompleted(CVXCommandSetRoot, commandId);
                        if (completion)
                            completion(rootId);
                    });
            });
        });
    guarded(CVXCommandSetRoot, rejection, [&] { LayoutProtocol::render(vc); });
}

// ---- Push ------------------------------------------------------------------------------------

void CVXCommandsHandler::push(const std::string& componentId, const std::string& commandId,
                              const ScriptValue& layout, ComponentCompletion completion,
                              RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    UIViewControllerPtr newVc;
    if (!buildLayout([&] { newVc = controllerFactory_->createLayout(layout); }, CVXCommandPush, rejection))
        return;
    // Looked up before the new screen is pending, which may reuse the target's id.
    auto fromVc = layoutManager_->findComponentForId(componentId);
    if (!fromVc) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeComponentNotFound,
                                notFoundMessage("Push", componentId));
        return;
    }
    layoutManager_->addPendingViewController(newVc);
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(newVc);

    const double previewTag = resolved->preview->reactTag->withDefault(0.0);
    if (previewTag > 0) {
        if (!(previewTag <= kMaxPreviewTag) || std::trunc(previewTag) != previewTag) {
            return rejectUnshown(*layoutManager_, newVc, rejection, CVXErrorCodeLayoutFailed,
                                 "Preview failed - preview.reactTag must be a whole number from 1 to " +
                                     std::to_string(static_cast<long>(kMaxPreviewTag)) + ", got " +
                                     resolved->preview->reactTag->getValue().dump());
        }
        pushPreview(fromVc, newVc, resolved, componentId, commandId, std::move(completion), rejection);
        return;
    }
    auto stack = LayoutProtocol::stack(fromVc);
    if (!stack) {
        layoutManager_->removePendingViewController(newVc);
        CVXErrorHandler::reject(
            rejection, CVXErrorCodeComponentNotFound,
            "Push component failed - componentId '" + componentId + "' is not in a stack");
        return;
    }
    if (auto tooDeep = tooDeepUnder(stack, {newVc}))
        return rejectUnshown(*layoutManager_, newVc, rejection, CVXErrorCodeLayoutFailed,
                             "Push failed - " + *tooDeep);

    const bool animated = resolved->animations->push->enable->withDefault(true);
    LayoutProtocol::setWaitForRender(newVc, resolved->animations->push->shouldWaitForRender());
    if (animated && !LayoutProtocol::waitForRender(newVc))
        AnimationObserver::sharedObserver().beginAnimation();

    auto self = this->self<CVXCommandsHandler>();
    std::weak_ptr<UIViewController> weakFrom = fromVc;
    std::weak_ptr<UIViewController> weakNew = newVc;
    showWhenReady(newVc, CVXCommandPush, rejection,
                  [self, newVc, weakNew, weakFrom, animated, componentId, commandId, completion, rejection] {
                      guarded(CVXCommandPush, rejection, [&] {
                          auto from = weakFrom.lock();
                          auto stack = from ? LayoutProtocol::stack(from) : nullptr;
                          if (!stack) {
                              // The target went away (or left its stack) while the new screen rendered.
                              self->layoutManager_->removePendingViewController(newVc);
                              CVXErrorHandler::reject(rejection, CVXErrorCodeComponentNotFound,
                                                      notFoundMessage("Push", componentId));
                              return;
                          }
                          // The pushed screen may be gone by the end of the transition (a set stack
                          // root in the same turn): the promise still answers the id it was given.
                          CVXCommands::push(
                              stack, newVc, from, animated,
                              [self, weakNew, pushedId = componentIdOf(newVc), commandId, completion] {
                                  self->layoutManager_->removePendingViewController(weakNew.lock());
                                  self->sendCommandCompleted(CVXCommandPush, commandId);
                                  if (completion)
                                      completion(pushedId);
                              },
                              rejection);
                      });
                  });
    guarded(CVXCommandPush, rejection, [&] { LayoutProtocol::render(newVc); });
}

void CVXCommandsHandler::pushPreview(const std::shared_ptr<UIViewController>& fromVc,
                                     const UIViewControllerPtr& newVc,
                                     const CVXNavigationOptionsPtr& resolved, const std::string& componentId,
                                     const std::string& commandId, ComponentCompletion completion,
                                     const RCTPromiseRejectBlock& rejection) {
    auto refuse = [&](CVXErrorCode code, const std::string& reason) {
        rejectUnshown(*layoutManager_, newVc, rejection, code, "Preview failed - " + reason);
    };
    auto target = std::dynamic_pointer_cast<CVXComponentViewController>(fromVc);
    if (!target)
        return refuse(CVXErrorCodeComponentNotFound,
                      "componentId '" + componentId + "' is not a component screen");
    const bool commit = resolved->preview->commit->withDefault(false);
    auto stack = LayoutProtocol::stack(target);
    if (commit && !stack) {
        return refuse(CVXErrorCodeComponentNotFound,
                      "componentId '" + componentId + "' is not in a stack to commit the preview to");
    }
    if (auto tooDeep = commit ? tooDeepUnder(stack, {newVc}) : std::nullopt)
        return refuse(CVXErrorCodeLayoutFailed, *tooDeep);
    // The promise waits for the user: it resolves when the preview completes (after the
    // push when it commits), and rejects when the screen lets the preview go first.
    auto outcome =
        std::make_shared<CVXCommandOutcome>(std::move(completion), rejection, CVXErrorCodeComponentNotFound,
                                            "Preview failed - the preview of '" + componentIdOf(newVc) +
                                                "' on '" + componentId + "' was dropped before it completed");
    target->setPreviewController(newVc);
    guarded(CVXCommandPush, rejection, [&] { LayoutProtocol::render(newVc); });

    auto self = this->self<CVXCommandsHandler>();
    // The preview block holds the preview controller: until it is committed nothing else
    // does.
    target->setPreviewCallback(
        [self, newVc, outcome, componentId, commandId, commit](const UIViewControllerPtr& previewing) {
            if (self->eventEmitter_)
                self->eventEmitter_->sendOnPreviewCompleted(componentId, componentIdOf(newVc));
            // A later peek of the same preview changes nothing: its command has its answer.
            if (outcome->settled() || newVc->parentViewController())
                return;
            auto nav = previewing ? previewing->navigationController() : nullptr;
            if (!commit || !nav) {
                self->layoutManager_->removePendingViewController(newVc);
                if (commit) {
                    outcome->reject(CVXErrorCodeComponentNotFound,
                                    "Preview failed - componentId '" + componentId + "' left its stack");
                } else {
                    outcome->resolve(componentIdOf(newVc));
                }
                return;
            }
            std::weak_ptr<UIViewController> weakNew = newVc;
            CATransaction::begin();
            CATransaction::setCompletionBlock(
                [self, weakNew, outcome, pushedId = componentIdOf(newVc), commandId] {
                    self->layoutManager_->removePendingViewController(weakNew.lock());
                    self->sendCommandCompleted(CVXCommandPush, commandId);
                    outcome->resolve(pushedId);
                });
            nav->pushViewController(newVc, true);
            CATransaction::commit();
        });

    // The preview's preferred size: the target's, with the width or height the options give.
    if (resolved->preview->width->hasValue() || resolved->preview->height->hasValue()) {
        CGSize size = target->view()->frame().size;
        size.width = resolved->preview->width->withDefault(size.width);
        size.height = resolved->preview->height->withDefault(size.height);
        newVc->setPreferredContentSize(size);
    }

    // A whole number in range (checked by push).
    const long reactTag = static_cast<long>(resolved->preview->reactTag->withDefault(0.0));
    std::weak_ptr<CVXComponentViewController> weakTarget = target;
    std::weak_ptr<RCTHost> weakHost = controllerFactory_->host();
    RCTExecuteOnMainQueue([weakTarget, weakHost, reactTag] {
        auto screen = weakTarget.lock();
        auto host = weakHost.lock();
        if (!screen || !host || !host->surfacePresenter())
            return;
        auto sourceView = host->surfacePresenter()->findComponentViewWithTag(reactTag);
        screen->registerForPreviewingWithDelegate(screen, sourceView);
    });
}

// ---- Set stack root --------------------------------------------------------------------------

void CVXCommandsHandler::setStackRoot(const std::string& componentId, const std::string& commandId,
                                      const ScriptValue& children, Completion completion,
                                      RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    if (!children.is_array() || children.empty()) {
        const std::string fault = children.is_array() ? std::string("no children to set")
                                                      : std::string("children must be a list, got ") +
                                                            script::describeType(children);
        CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed, "SetStackRoot failed - " + fault);
        return;
    }
    std::vector<UIViewControllerPtr> childViewControllers;
    if (!buildLayout([&] { childViewControllers = controllerFactory_->createChildrenLayout(children); },
                     CVXCommandSetStackRoot, rejection))
        return;
    auto last = childViewControllers.back();
    // Looked up before the new top is pending, which may reuse the target's id.
    auto fromVc = layoutManager_->findComponentForId(componentId);
    auto targetStack = fromVc ? LayoutProtocol::stack(fromVc) : nullptr;
    if (!targetStack) {
        CVXErrorHandler::reject(
            rejection, CVXErrorCodeComponentNotFound,
            fromVc ? "SetStackRoot component failed - componentId '" + componentId + "' is not in a stack"
                   : notFoundMessage("SetStackRoot", componentId));
        return;
    }
    if (auto tooDeep = tooDeepUnder(targetStack, childViewControllers)) {
        return rejectUnshown(*layoutManager_, last, rejection, CVXErrorCodeLayoutFailed,
                             "SetStackRoot failed - " + *tooDeep);
    }
    guarded(CVXCommandSetStackRoot, rejection, [&] {
        for (auto& child : childViewControllers) {
            if (child != last)
                LayoutProtocol::render(child);
        }
    });
    layoutManager_->addPendingViewController(last);
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(last);
    LayoutProtocol::setWaitForRender(last, resolved->animations->setStackRoot->waitForRender->withDefault(
                                               CVXUtils::getDefaultWaitForRender()));
    const bool animated =
        resolved->animations->setStackRoot->enable->withDefault(CVXUtils::getDefaultWaitForRender());

    auto self = this->self<CVXCommandsHandler>();
    std::weak_ptr<UIViewController> weakFrom = fromVc;
    std::weak_ptr<UIViewController> weakLast = last;
    showWhenReady(last, CVXCommandSetStackRoot, rejection,
                  [self, childViewControllers, weakLast, weakFrom, animated, componentId, commandId,
                   completion, rejection] {
                      guarded(CVXCommandSetStackRoot, rejection, [&] {
                          auto from = weakFrom.lock();
                          auto stack = from ? LayoutProtocol::stack(from) : nullptr;
                          if (!stack) {
                              self->layoutManager_->removePendingViewController(weakLast.lock());
                              CVXErrorHandler::reject(rejection, CVXErrorCodeComponentNotFound,
                                                      notFoundMessage("SetStackRoot", componentId));
                              return;
                          }
                          CVXCommands::setStackChildren(
                              stack, childViewControllers, from, animated,
                              [self, weakLast, commandId, completion] {
                                  self->layoutManager_->removePendingViewController(weakLast.lock());
                                  self->sendCommandCompleted(CVXCommandSetStackRoot, commandId);
                                  if (completion)
                                      completion();
                              },
                              rejection);
                      });
                  });
    guarded(CVXCommandSetStackRoot, rejection, [&] { LayoutProtocol::render(last); });
}

// ---- Pop, pop to, pop to root ----------------------------------------------------------------

void CVXCommandsHandler::pop(const std::string& componentId, const std::string& commandId,
                             const ScriptValue& mergeOptions, Completion completion,
                             RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    popCommand(PopKind::Pop, componentId, commandId, mergeOptions, std::move(completion),
               std::move(rejection));
}

void CVXCommandsHandler::popTo(const std::string& componentId, const std::string& commandId,
                               const ScriptValue& mergeOptions, Completion completion,
                               RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    popCommand(PopKind::PopTo, componentId, commandId, mergeOptions, std::move(completion),
               std::move(rejection));
}

void CVXCommandsHandler::popToRoot(const std::string& componentId, const std::string& commandId,
                                   const ScriptValue& mergeOptions, Completion completion,
                                   RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    popCommand(PopKind::PopToRoot, componentId, commandId, mergeOptions, std::move(completion),
               std::move(rejection));
}

void CVXCommandsHandler::popCommand(PopKind kind, const std::string& componentId,
                                    const std::string& commandId, const ScriptValue& mergeOptions,
                                    Completion completion, RCTPromiseRejectBlock rejection) {
    assertReady();
    static const char* const names[] = {CVXCommandPop, CVXCommandPopTo, CVXCommandPopToRoot};
    static const char* const failures[] = {"Popping", "PopTo", "PopToRoot"};
    const char* commandName = names[static_cast<int>(kind)];

    auto vc = layoutManager_->findComponentForId(componentId);
    if (!vc) {
        CVXErrorHandler::reject(rejection, CVXErrorCodePopFailed,
                                notFoundMessage(failures[static_cast<int>(kind)], componentId));
        return;
    }
    auto options = CVXNavigationOptions::create(&mergeOptions);
    if (auto missing = missingOptionMessage(options, vc)) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed,
                                std::string(commandName) + " failed - " + *missing);
        return;
    }
    guarded(commandName, rejection, [&] {
        LayoutProtocol::mergeOptions(vc, options);
        auto stack = LayoutProtocol::stack(vc);
        if (!stack) {
            // Nothing to pop from: the script hears it rather than waiting for ever.
            CVXErrorHandler::reject(rejection, CVXErrorCodePopFailed,
                                    std::string(failures[static_cast<int>(kind)]) +
                                        " component failed - componentId '" + componentId +
                                        "' is not in a stack");
            return;
        }
        const bool animated =
            LayoutProtocol::resolveOptionsWithDefault(vc)->animations->pop->enable->withDefault(true);
        auto self = this->self<CVXCommandsHandler>();
        switch (kind) {
            case PopKind::Pop:
                CVXCommands::popAnimated(
                    stack, animated,
                    [self, commandId, completion] {
                        self->sendCommandCompleted(CVXCommandPop, commandId);
                        NSLog("Pop commandshandler completed");
                        if (completion)
                            completion();
                    },
                    rejection);
                break;
            case PopKind::PopTo:
                CVXCommands::popTo(
                    stack, vc, animated,
                    [self, commandId, completion](const std::vector<UIViewControllerPtr>&) {
                        self->sendCommandCompleted(CVXCommandPopTo, commandId);
                        if (completion)
                            completion();
                    },
                    rejection);
                break;
            case PopKind::PopToRoot:
                CVXCommands::popToRoot(
                    stack, vc, animated,
                    [self, commandId, completion](const std::vector<UIViewControllerPtr>&) {
                        self->sendCommandCompleted(CVXCommandPopToRoot, commandId);
                        if (completion)
                            completion();
                    },
                    rejection);
                break;
        }
    });
}

// ---- Options ---------------------------------------------------------------------------------

void CVXCommandsHandler::mergeOptions(const std::string& componentId, const ScriptValue& options,
                                      Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto vc = layoutManager_->findComponentForId(componentId);
    auto newOptions = CVXNavigationOptions::create(&options);
    if (vc && LayoutProtocol::adopter(vc)) {
        if (auto missing = missingOptionMessage(newOptions, vc)) {
            CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed, "mergeOptions failed - " + *missing);
            return;
        }
        if (auto missing = CVXBottomTabsController::missingTab(*newOptions, vc)) {
            CVXErrorHandler::reject(rejection, CVXErrorCodeComponentNotFound,
                                    "mergeOptions failed - " + *missing);
            return;
        }
        CATransaction::begin();
        CATransaction::setCompletionBlock([completion] {
            if (completion)
                completion();
        });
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
    auto defaults = CVXNavigationOptions::create(&options);
    // Every screen shown from now on would fail half-way with such defaults.
    if (auto missing = missingOptionMessage(defaults)) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeLayoutFailed,
                                "setDefaultOptions failed - " + *missing);
        return;
    }
    controllerFactory_->setDefaultOptions(defaults);
    CVXDefaultOptionsHelper::recursivelySetDefaultOptions(defaults, mainWindow_->rootViewController());
    if (completion)
        completion();
}
