// The stack commands of the command executor: push (and the preview push), set stack root
// and the pops.

#include <algorithm>
#include <cmath>
#include <optional>

#include "navigation/animations/AnimationObserver.h"
#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/core/UIViewController+Utils.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXUtils.h"
#include "navigation/options/OptionsParseContext.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/stack/UINavigationController+CVXCommands.h"
#include "navigation/startup/CVXCommandsHandler.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CATransaction.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTUtils.h"

namespace {

std::string notFoundMessage(const char* command, const std::string& componentId) {
    return std::string(command) + " component failed - componentId '" + componentId + "' not found";
}

// Layouts placed under a controller may not make the window's tree deeper than one layout
// may be on its own.
std::optional<std::string> tooDeepUnder(const UIViewControllerPtr& parent,
                                        const std::vector<UIViewControllerPtr>& layouts) {
    // Layouts side by side do not add up, so only the deepest one counts. With a parent 3 levels
    // from the root and layouts reaching 2 and 4 levels below, the sum compared with the limit is
    // 7, and a sum equal to the limit is still allowed. The pointers are dereferenced unchecked,
    // so neither the parent nor a layout may be null.
    int below = 0;
    for (const auto& layout : layouts) below = std::max(below, UIViewControllerUtils::levelsBelow(*layout));
    if (UIViewControllerUtils::levelsFromRoot(*parent) + below <= CVXMaxLayoutDepth)
        return std::nullopt;
    return "the layout would nest the screens deeper than " + std::to_string(CVXMaxLayoutDepth) + " levels";
}

// Preview tags are the runtime's view tags: whole numbers a script can hold exactly.
constexpr double kMaxPreviewTag = 9007199254740991.0;  // 2^53 - 1

}  // namespace

// ---- Push ------------------------------------------------------------------------------------

void CVXCommandsHandler::push(const std::string& componentId, const std::string& commandId,
                              const ScriptValue& layout, ComponentCompletion completion,
                              RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command =
        std::make_shared<CVXCommand>(CVXCommandPush, commandId, std::move(completion), std::move(rejection));
    auto newVc = buildLayout(command, layout);
    if (!newVc)
        return;
    // Looked up before the new screen is pending, which may reuse the target's id.
    auto fromVc = layoutManager_->findComponentForId(componentId);
    if (!fromVc)
        return command->reject(CVXErrorCodeComponentNotFound, notFoundMessage("Push", componentId));
    bring(command, newVc);
    const auto& resolved = command->options();

    // A missing tag reads as 0 and means an ordinary push. Zero, negative numbers and NaN take
    // that path too, because none of them is greater than 0.
    const double previewTag = resolved->preview->reactTag->withDefault(0.0);
    if (previewTag > 0) {
        // The negated comparison turns away infinity as well as numbers that are too large, and
        // the truncation test turns away fractions: 12 passes, 12.5 does not. pushPreview relies
        // on this when it casts the tag to an integer.
        if (!(previewTag <= kMaxPreviewTag) || std::trunc(previewTag) != previewTag) {
            return command->reject(CVXErrorCodeLayoutFailed,
                                   "Preview failed - preview.reactTag must be a whole number from 1 to " +
                                       std::to_string(static_cast<long>(kMaxPreviewTag)) + ", got " +
                                       resolved->preview->reactTag->getValue().dump());
        }
        // This branch comes before the stack and depth checks because a preview that does not
        // commit needs no stack. pushPreview makes both checks itself when there is a commit.
        return pushPreview(fromVc, command);
    }
    auto stack = LayoutProtocol::stack(fromVc);
    if (!stack) {
        return command->reject(CVXErrorCodeComponentNotFound,
                               "Push component failed - componentId '" + componentId + "' is not in a stack");
    }
    if (auto tooDeep = tooDeepUnder(stack, {newVc}))
        return command->reject(CVXErrorCodeLayoutFailed, "Push failed - " + *tooDeep);

    const bool animated = resolved->animations->push->enable->withDefault(true);
    LayoutProtocol::setWaitForRender(newVc, resolved->animations->push->shouldWaitForRender());
    // The observer is told of the animation at this point only when the push is animated and does
    // not wait for the new screen to render.
    if (animated && !LayoutProtocol::waitForRender(newVc))
        AnimationObserver::sharedObserver().beginAnimation();

    auto self = this->self<CVXCommandsHandler>();
    // The waiting push must not keep its target alive. If the target is destroyed in the meantime,
    // the lock in the block gives null and the command is rejected.
    std::weak_ptr<UIViewController> weakFrom = fromVc;
    command->showWhenReady([self, command, weakFrom, animated, componentId] {
        command->guarded([&] {
            // The stack is looked up again rather than captured, so the push goes to whichever
            // stack holds the target at the time of showing.
            auto from = weakFrom.lock();
            auto stack = from ? LayoutProtocol::stack(from) : nullptr;
            // The target went away (or left its stack) while the new screen rendered.
            if (!stack)
                return command->reject(CVXErrorCodeComponentNotFound, notFoundMessage("Push", componentId));
            // The pushed screen may be gone by the end of the transition (a set stack root
            // in the same turn): the promise still answers the id it was given.
            CVXCommands::push(
                stack, command->controller(), from, animated,
                [self, command] { self->complete(command, command->componentId()); }, command->rejection());
        });
    });
    // Rendering starts only after the show block is in place, so the block is there even if the
    // screen becomes ready at once.
    command->render();
}

void CVXCommandsHandler::pushPreview(const std::shared_ptr<UIViewController>& fromVc,
                                     const CVXCommandPtr& command) {
    const std::string componentId = LayoutProtocol::componentId(fromVc);
    const auto& resolved = command->options();
    // The preview controller and its callback are kept by component screens, so another kind of
    // controller, such as a stack, cannot be the target even though its id was found.
    auto target = std::dynamic_pointer_cast<CVXComponentViewController>(fromVc);
    if (!target) {
        return command->reject(CVXErrorCodeComponentNotFound, "Preview failed - componentId '" + componentId +
                                                                  "' is not a component screen");
    }
    const bool commit = resolved->preview->commit->withDefault(false);
    auto stack = LayoutProtocol::stack(target);
    if (commit && !stack) {
        return command->reject(
            CVXErrorCodeComponentNotFound,
            "Preview failed - componentId '" + componentId + "' is not in a stack to commit the preview to");
    }
    // A preview that is not going to be committed never joins the stack, so its depth is not
    // counted.
    if (auto tooDeep = commit ? tooDeepUnder(stack, {command->controller()}) : std::nullopt)
        return command->reject(CVXErrorCodeLayoutFailed, "Preview failed - " + *tooDeep);
    // The promise waits for the user: it resolves when the preview completes (after the
    // push when it commits), and rejects when the screen lets the preview go first.
    command->rejectWhenDropped(CVXErrorCodeComponentNotFound,
                               "Preview failed - the preview of '" + command->componentId() + "' on '" +
                                   componentId + "' was dropped before it completed");
    auto newVc = command->controller();
    target->setPreviewController(newVc);
    command->render();

    auto self = this->self<CVXCommandsHandler>();
    // The preview block holds the command and so the preview controller: until it is
    // committed nothing else does.
    target->setPreviewCallback([self, command, componentId, commit](const UIViewControllerPtr& previewing) {
        auto newVc = command->controller();
        // The event goes out before the settled check, so each completed preview is reported to
        // the scripts, even when the command was answered by an earlier one.
        if (self->eventEmitter_)
            self->eventEmitter_->sendOnPreviewCompleted(componentId, command->componentId());
        // A later peek of the same preview changes nothing: its command has its answer.
        if (command->settled() || !newVc || newVc->parentViewController())
            return;
        // The stack is taken from the controller handed to the callback at this moment, because
        // the screen may have left the stack that was checked when the command arrived.
        auto nav = previewing ? previewing->navigationController() : nullptr;
        // Without a commit the finished preview is itself the result: the promise resolves with
        // the new screen's id and nothing is pushed.
        if (!commit)
            return command->resolve(command->componentId());
        if (!nav) {
            return command->reject(CVXErrorCodeComponentNotFound,
                                   "Preview failed - componentId '" + componentId + "' left its stack");
        }
        CATransaction::begin();
        // The completion block has to be set inside the transaction and before the push, so that
        // it covers the animations the push adds. The promise then resolves when the transition
        // ends, not when it starts.
        CATransaction::setCompletionBlock(
            [self, command] { self->complete(command, command->componentId()); });
        nav->pushViewController(newVc, true);
        CATransaction::commit();
    });

    // The preview's preferred size: the target's, with the width or height the options give.
    if (resolved->preview->width->hasValue() || resolved->preview->height->hasValue()) {
        // Each side falls back to the target on its own: a 390 by 844 target with only a height of
        // 300 given yields 390 by 300. With neither side given, the preferred size is left
        // untouched.
        CGSize size = target->view()->frame().size;
        size.width = resolved->preview->width->withDefault(size.width);
        size.height = resolved->preview->height->withDefault(size.height);
        newVc->setPreferredContentSize(size);
    }

    // A whole number in range (checked by push).
    const long reactTag = static_cast<long>(resolved->preview->reactTag->withDefault(0.0));
    // The queued block owns nothing. What keeps the command alive is the preview callback on the
    // target, so once the target lets that go, the locks here may give null and the matching steps
    // are skipped.
    std::weak_ptr<CVXComponentViewController> weakTarget = target;
    std::weak_ptr<RCTHost> weakHost = controllerFactory_->host();
    std::weak_ptr<CVXCommand> weakCommand = command;
    RCTExecuteOnMainQueue([weakTarget, weakHost, weakCommand, reactTag] {
        auto screen = weakTarget.lock();
        auto host = weakHost.lock();
        if (!screen || !host || !host->surfacePresenter())
            return;
        // The screen acts as its own previewing delegate. The cast discards the call's result so
        // that it can be returned from a block that returns nothing.
        if (auto sourceView = host->surfacePresenter()->findComponentViewWithTag(reactTag))
            return static_cast<void>(screen->registerForPreviewingWithDelegate(screen, sourceView));
        // Nothing the user could press on: the preview could never complete.
        if (auto command = weakCommand.lock()) {
            // The rejection must come before the callback is cleared. The callback holds the
            // command, and releasing it first could have the command answer with the general "was
            // dropped" message in place of this one, which names the tag.
            command->reject(
                CVXErrorCodeLayoutFailed,
                "Preview failed - preview.reactTag " + std::to_string(reactTag) + " names no mounted view");
        }
        // Both holds on the preview end here: the callback, which captured the command, and the
        // target's own reference to the controller.
        screen->setPreviewCallback(nullptr);
        screen->setPreviewController(nullptr);
    });
}

// ---- Set stack root --------------------------------------------------------------------------

void CVXCommandsHandler::setStackRoot(const std::string& componentId, const std::string& commandId,
                                      const ScriptValue& children, Completion completion,
                                      RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    auto command = std::make_shared<CVXCommand>(CVXCommandSetStackRoot, commandId,
                                                CVXCommand::withoutComponentId(std::move(completion)),
                                                std::move(rejection));
    // Anything but a list with entries is refused before a single screen is built, and the message
    // tells an empty list from a value of the wrong type.
    if (!children.is_array() || children.empty()) {
        const std::string fault = children.is_array() ? std::string("no children to set")
                                                      : std::string("children must be a list, got ") +
                                                            script::describeType(children);
        return command->reject(CVXErrorCodeLayoutFailed, "SetStackRoot failed - " + fault);
    }
    auto childViewControllers = buildChildren(command, children);
    // The input has at least one child by now, so an empty result means that the children could
    // not be built, not that none were asked for.
    if (childViewControllers.empty())
        return;
    // The list runs from the bottom of the stack to its top. Only the top screen supplies the
    // command's options and is waited for.
    auto last = childViewControllers.back();
    // Looked up before the new top is pending, which may reuse the target's id.
    auto fromVc = layoutManager_->findComponentForId(componentId);
    auto targetStack = fromVc ? LayoutProtocol::stack(fromVc) : nullptr;
    if (!targetStack) {
        return command->reject(
            CVXErrorCodeComponentNotFound,
            fromVc ? "SetStackRoot component failed - componentId '" + componentId + "' is not in a stack"
                   : notFoundMessage("SetStackRoot", componentId));
    }
    // The children become siblings in one stack, so the deepest of them decides, however many
    // there are.
    if (auto tooDeep = tooDeepUnder(targetStack, childViewControllers))
        return command->reject(CVXErrorCodeLayoutFailed, "SetStackRoot failed - " + *tooDeep);
    command->guarded([&] {
        // The covered screens are rendered here without waiting for them, and the last one is left
        // to the command's own render call below. With a single child the loop renders nothing.
        for (auto& child : childViewControllers) {
            if (child != last)
                LayoutProtocol::render(child);
        }
    });
    // Rendering a covered child can already have settled the command. Going on would make the last
    // screen pending for a command that has its answer.
    if (command->settled())
        return;
    bring(command, last);
    const auto& resolved = command->options();
    LayoutProtocol::setWaitForRender(last, resolved->animations->setStackRoot->waitForRender->withDefault(
                                               CVXUtils::getDefaultWaitForRender()));
    const bool animated =
        resolved->animations->setStackRoot->enable->withDefault(CVXUtils::getDefaultWaitForRender());

    auto self = this->self<CVXCommandsHandler>();
    std::weak_ptr<UIViewController> weakFrom = fromVc;
    // The children are captured by strong reference because they have no place in the stack until
    // this block runs. The target is held weakly and its stack is looked up again, as in push.
    command->showWhenReady([self, command, childViewControllers, weakFrom, animated, componentId] {
        command->guarded([&] {
            auto from = weakFrom.lock();
            auto stack = from ? LayoutProtocol::stack(from) : nullptr;
            if (!stack) {
                return command->reject(CVXErrorCodeComponentNotFound,
                                       notFoundMessage("SetStackRoot", componentId));
            }
            CVXCommands::setStackChildren(
                stack, childViewControllers, from, animated, [self, command] { self->complete(command); },
                command->rejection());
        });
    });
    command->render();
}

// ---- Pop, pop to, pop to root ----------------------------------------------------------------

void CVXCommandsHandler::pop(const std::string& componentId, const std::string& commandId,
                             const ScriptValue& mergeOptions, Completion completion,
                             RCTPromiseRejectBlock rejection) {
    popCommand(PopKind::Pop, componentId, commandId, mergeOptions, std::move(completion),
               std::move(rejection));
}

void CVXCommandsHandler::popTo(const std::string& componentId, const std::string& commandId,
                               const ScriptValue& mergeOptions, Completion completion,
                               RCTPromiseRejectBlock rejection) {
    popCommand(PopKind::PopTo, componentId, commandId, mergeOptions, std::move(completion),
               std::move(rejection));
}

void CVXCommandsHandler::popToRoot(const std::string& componentId, const std::string& commandId,
                                   const ScriptValue& mergeOptions, Completion completion,
                                   RCTPromiseRejectBlock rejection) {
    popCommand(PopKind::PopToRoot, componentId, commandId, mergeOptions, std::move(completion),
               std::move(rejection));
}

void CVXCommandsHandler::popCommand(PopKind kind, const std::string& componentId,
                                    const std::string& commandId, const ScriptValue& mergeOptions,
                                    Completion completion, RCTPromiseRejectBlock rejection) {
    NSAssertMainThread();
    assertReady();
    // Both tables are indexed by the numeric value of PopKind, so their order must follow the
    // enum's, and a new kind needs an entry in each. The second table supplies the wording of
    // failures: an unknown id on a pop gives "Popping component failed - componentId 'x' not
    // found".
    static const char* const names[] = {CVXCommandPop, CVXCommandPopTo, CVXCommandPopToRoot};
    static const char* const failures[] = {"Popping", "PopTo", "PopToRoot"};
    const char* failure = failures[static_cast<int>(kind)];
    auto command = std::make_shared<CVXCommand>(names[static_cast<int>(kind)], commandId,
                                                CVXCommand::withoutComponentId(std::move(completion)),
                                                std::move(rejection));

    auto vc = layoutManager_->findComponentForId(componentId);
    if (!vc)
        return command->reject(CVXErrorCodePopFailed, notFoundMessage(failure, componentId));
    // This object stays in force until the method returns, so it spans the merge and the start of
    // the pop as well as the parsing on the next line.
    options_parse::ScreenScope screen(componentId);
    auto options = CVXNavigationOptions::create(&mergeOptions);
    // Checked before the merge, so a pop rejected for a missing option leaves the screen's options
    // as they were.
    if (auto missing = missingOptionMessage(options, vc))
        return command->reject(CVXErrorCodeLayoutFailed,
                               std::string(command->name()) + " failed - " + *missing);
    command->guarded([&] {
        // Merging comes before the animation flag is resolved below, so options sent with the pop
        // can decide how that same pop animates. It also comes before the stack check: a screen
        // outside a stack keeps the merged options although its pop is rejected.
        LayoutProtocol::mergeOptions(vc, options);
        auto stack = LayoutProtocol::stack(vc);
        if (!stack) {
            // Nothing to pop from: the script hears it rather than waiting for ever.
            return command->reject(CVXErrorCodePopFailed, std::string(failure) +
                                                              " component failed - componentId '" +
                                                              componentId + "' is not in a stack");
        }
        const bool animated =
            LayoutProtocol::resolveOptionsWithDefault(vc)->animations->pop->enable->withDefault(true);
        auto self = this->self<CVXCommandsHandler>();
        // The popped controllers are ignored because the promises of these commands carry no
        // component id.
        auto popped = [self, command](const std::vector<UIViewControllerPtr>&) { self->complete(command); };
        switch (kind) {
            case PopKind::Pop:
                // A plain pop passes on only the stack: the named screen serves to find that stack
                // and to supply the options. The other two kinds hand over the screen as well.
                CVXCommands::popAnimated(
                    stack, animated,
                    [self, command] {
                        self->complete(command);
                        NSLog("Pop commandshandler completed");
                    },
                    command->rejection());
                break;
            case PopKind::PopTo:
                CVXCommands::popTo(stack, vc, animated, popped, command->rejection());
                break;
            case PopKind::PopToRoot:
                CVXCommands::popToRoot(stack, vc, animated, popped, command->rejection());
                break;
        }
    });
}
