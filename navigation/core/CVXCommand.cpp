/*
 * Takes one navigation command from its call to a single promise answer, while looking after the
 * controller it brings. resolve(), both reject() forms, the rejection() block and the destructor's
 * fallback all end in settle(), where settled_ lets only the first through. bring() stores the
 * controller that showWhenReady() and render() then work on, so it has to run before them.
 */
#include "navigation/core/CVXCommand.h"

#include <utility>

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"

CVXCommand::CVXCommand(const char* name, std::string commandId, Resolution resolve,
                       RCTPromiseRejectBlock reject)
    : name_(name),
      commandId_(std::move(commandId)),
      resolve_(std::move(resolve)),
      reject_(std::move(reject)) {}

CVXCommand::~CVXCommand() {
    if (!droppedReason_.empty())
        reject(droppedCode_, droppedReason_);
}

void CVXCommand::resolve(const std::string& componentId) {
    settle(std::nullopt, componentId);
}

void CVXCommand::reject(CVXErrorCode code, const std::string& message) {
    auto error = CVXErrorHandler::errorWithCode(code, message);
    settle(Rejection{std::to_string(code), message, error}, std::string());
}

void CVXCommand::reject(const Rejection& rejection) {
    settle(rejection, std::string());
}

RCTPromiseRejectBlock CVXCommand::rejection() {
    return [command = self<CVXCommand>()](const std::string& code, const std::string& message,
                                          const NSErrorPtr& error) {
        command->settle(Rejection{code, message, error}, std::string());
    };
}

void CVXCommand::settle(std::optional<Rejection> rejection, const std::string& componentId) {
    if (settled_)
        return;
    // Set before the blocks run, so one that calls resolve() or reject() again stops at the check
    // above.
    settled_ = true;
    held_ = nullptr;
    rejectedWith_ = std::move(rejection);
    if (rejectedWith_) {
        if (auto reject = std::move(reject_))
            reject(rejectedWith_->code, rejectedWith_->message, rejectedWith_->error);
    } else if (auto resolution = std::move(resolve_)) {
        resolution(componentId);
    }
    // Taken out of the member first: an observer that calls whenSettled() is answered at once and
    // cannot grow the list being walked.
    auto observers = std::move(settledObservers_);
    for (auto& observer : observers) observer(rejectedWith_);
}

void CVXCommand::whenSettled(SettledObserver observer) {
    if (!observer)
        return;
    if (settled_)
        return observer(rejectedWith_);
    settledObservers_.push_back(std::move(observer));
}

void CVXCommand::rejectWhenDropped(CVXErrorCode code, std::string reason) {
    droppedCode_ = code;
    droppedReason_ = std::move(reason);
}

void CVXCommand::rejectAfterException(const std::exception& e) {
    NSLog("%s failed: %s", name_, e.what());
    reject(CVXErrorCodeLayoutFailed, std::string(name_) + " failed: " + e.what());
}

void CVXCommand::bring(UIViewControllerPtr vc) {
    NSAssertMainThread();
    componentId_ = LayoutProtocol::componentId(vc);
    options_ = LayoutProtocol::resolveOptionsWithDefault(vc);
    // Copied before the move empties vc; through it controller() still works after held_ is
    // cleared, as long as something else owns the controller.
    controller_ = vc;
    held_ = std::move(vc);
}

UIViewControllerPtr CVXCommand::controller() const {
    return controller_.lock();
}

void CVXCommand::showWhenReady(std::function<void()> show) {
    waitsForReady_ = true;
    LayoutProtocol::setReactViewReadyCallback(held_, [command = self<CVXCommand>(), show = std::move(show)] {
        command->waitsForReady_ = false;
        show();
        // Released only after show() has run, so the controller has an owner until its new tree
        // can take it.
        command->held_ = nullptr;
    });
}

void CVXCommand::dropUnshown(const std::string& why) {
    if (waitsForReady_)
        drop(why);
}

void CVXCommand::drop(const std::string& why) {
    // Clearing the callback may release the last other reference to this command, so a local one
    // lasts until the function returns.
    auto keep = self<CVXCommand>();
    // Locked before reject(), because settle() clears held_ and could leave nothing for the weak
    // pointer to find.
    auto vc = controller();
    reject(CVXErrorCodeCommandDropped,
           std::string(name_) + " failed - componentId '" + componentId_ + "' " + why);
    if (!std::exchange(waitsForReady_, false))
        return;
    // The ready callback is what holds the command: without it the controller and its
    // subtree go.
    LayoutProtocol::setReactViewReadyCallback(vc, nullptr);
}

void CVXCommand::render() {
    guarded([&] { LayoutProtocol::render(controller()); });
}
