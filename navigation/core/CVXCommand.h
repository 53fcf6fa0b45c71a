#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/core/CVXErrorHandler.h"
#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/NSObject.h"
#include "platform/runtime/RCTBridgeModule.h"

// One navigation command of the scripts, from the call to its promise's answer. It owns
// what the steps of a command share:
//  - its name and command id, which "CVX.CommandCompleted" carries;
//  - its promise: resolve and reject each run at most once, and only the first of them;
//  - the controller it brings, from when it is built until it is shown, with its options
//    (the defaults included) resolved once.
// From bring() until it settles the command is pending: the layout manager finds its
// controller by id before the controllers in windows, so a command may target a screen
// that another has not shown yet. No other table keeps controllers that are not shown.
//
// The blocks that carry a command on (its controller's ready callback, the platform's
// transition completion, a preview's commit) hold it. One dropped unsettled rejects with
// the reason given to rejectWhenDropped, if any, so that no promise waits for a block that
// can no longer run.
//
// Main thread only.
class CVXCommand : public NSObject {
public:
    using Resolution = std::function<void(const std::string& componentId)>;
    // What a rejection told the script.
    struct Rejection {
        std::string code;
        std::string message;
        NSErrorPtr error;
    };
    // Told how the command settled: nothing when it resolved.
    using SettledObserver = std::function<void(const std::optional<Rejection>& rejection)>;

    CVXCommand(const char* name, std::string commandId, Resolution resolve, RCTPromiseRejectBlock reject);
    // A resolution for a completion that takes no component id.
    static Resolution withoutComponentId(std::function<void()> completion) {
        return [completion = std::move(completion)](const std::string&) {
            if (completion)
                completion();
        };
    }
    ~CVXCommand() override;
    CVXCommand(const CVXCommand&) = delete;
    CVXCommand& operator=(const CVXCommand&) = delete;

    const char* name() const { return name_; }
    const std::string& commandId() const { return commandId_; }

    // ---- The promise ------------------------------------------------------------------
    bool settled() const { return settled_; }
    // Each does nothing once the command has settled; either lets the controller go.
    void resolve(const std::string& componentId = std::string());
    void reject(CVXErrorCode code, const std::string& message);
    // For the steps that reject by themselves (the stack's changes): it settles this
    // command, and holds it while it is kept.
    RCTPromiseRejectBlock rejection();
    void rejectWhenDropped(CVXErrorCode code, std::string reason);
    // Rejects as another command was rejected (a command that waited for it).
    void reject(const Rejection& rejection);
    // Runs once the command has settled, right after its promise's answer (at once when it
    // has settled already). The observer must not hold this command.
    void whenSettled(SettledObserver observer);
    // Runs a step of the command; an exception there (platform code failing) rejects the
    // command (1015) instead of reaching the run loop, which would end the process.
    template <class Work>
    void guarded(Work&& work) {
        try {
            work();
        } catch (const std::exception& e) {
            rejectAfterException(e);
        }
    }

    // ---- The controller until it is shown ---------------------------------------------
    // Holds the controller, takes its component id and resolves its options; the command
    // is pending from now on.
    void bring(UIViewControllerPtr vc);
    // The controller brought: held until it is shown, findable until the command settles.
    UIViewControllerPtr controller() const;
    // Its id when it was brought, which the promise answers even when it is gone by then.
    const std::string& componentId() const { return componentId_; }
    const CVXNavigationOptionsPtr& options() const { return options_; }
    bool isPending() const { return !settled_ && controller(); }

    // The controller's ready callback runs `show`: the command lets the controller go
    // then, to the tree that `show` put it in. Until then the callback, stored on the
    // controller, holds the command and so the controller: nothing else holds a controller
    // that is still rendering.
    void showWhenReady(std::function<void()> show);
    bool waitsForReady() const { return waitsForReady_; }
    // A command whose controller still waits for its ready callback: the callback goes (and
    // the controller with it) and the command rejects (1016).
    void dropUnshown(const std::string& why);
    // Rejects (1016) whether or not the controller was shown; one still waiting for its
    // ready callback goes as with dropUnshown.
    void drop(const std::string& why);
    // Renders the controller, which makes it ready now or once its script view rendered.
    void render();

private:
    void rejectAfterException(const std::exception& e);
    // Settles the command: the promise's answer runs, then the observers.
    void settle(std::optional<Rejection> rejection, const std::string& componentId);

    const char* name_;
    std::string commandId_;
    Resolution resolve_;
    RCTPromiseRejectBlock reject_;
    bool settled_ = false;
    std::optional<Rejection> rejectedWith_;
    std::vector<SettledObserver> settledObservers_;
    CVXErrorCode droppedCode_ = CVXErrorCodeComponentNotFound;
    std::string droppedReason_;

    UIViewControllerPtr held_;
    std::weak_ptr<UIViewController> controller_;
    std::string componentId_;
    CVXNavigationOptionsPtr options_;
    bool waitsForReady_ = false;
};

using CVXCommandPtr = std::shared_ptr<CVXCommand>;
