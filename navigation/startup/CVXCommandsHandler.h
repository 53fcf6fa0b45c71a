#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "navigation/core/CVXCommand.h"
#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTBridgeModule.h"

class CVXCommandOrder;
class CVXEventEmitter;
class CVXLayoutManager;
class CVXModalManager;
class CVXOverlayManager;
class CVXSetRootAnimator;
class CVXViewControllerFactory;
class UIWindow;

// Command names sent with "CVX.CommandCompleted".
inline const char* const CVXCommandSetRoot = "setRoot";
inline const char* const CVXCommandPush = "push";
inline const char* const CVXCommandSetStackRoot = "setStackRoot";
inline const char* const CVXCommandPop = "pop";
inline const char* const CVXCommandPopTo = "popTo";
inline const char* const CVXCommandPopToRoot = "popToRoot";
inline const char* const CVXCommandShowModal = "showModal";
inline const char* const CVXCommandDismissModal = "dismissModal";
inline const char* const CVXCommandDismissAllModals = "dismissAllModals";
inline const char* const CVXCommandShowOverlay = "showOverlay";
inline const char* const CVXCommandDismissOverlay = "dismissOverlay";
inline const char* const CVXCommandDismissAllOverlays = "dismissAllOverlays";

// The command executor: every navigation command of the scripts ends here, on the main
// thread, and becomes a CVXCommand that carries its promise to the end. A command that
// brings new screens builds them through the controller factory, gives the new top
// controller to its command (which keeps it pending, findable by id, until it is shown),
// decides from its options whether to wait for its script view to render, and shows it
// from the controller's ready callback; once the platform's transition is done
// "CVX.CommandCompleted" goes out and the command resolves. Every failure rejects the
// command and leaves the screens as they were.
//
// The commands are split by family: the root and the options here, the stack's in
// CVXStackCommands.cpp, modals and overlays in CVXModalCommands.cpp.
class CVXCommandsHandler : public NSObject {
public:
    using ComponentCompletion = std::function<void(const std::string& componentId)>;
    using Completion = std::function<void()>;

    CVXCommandsHandler(std::shared_ptr<CVXViewControllerFactory> controllerFactory,
                       std::shared_ptr<CVXLayoutManager> layoutManager,
                       std::shared_ptr<CVXEventEmitter> eventEmitter,
                       std::shared_ptr<CVXModalManager> modalManager,
                       std::shared_ptr<CVXOverlayManager> overlayManager,
                       std::shared_ptr<CVXSetRootAnimator> setRootAnimator,
                       std::shared_ptr<UIWindow> mainWindow);

    // ---- Root and options (CVXCommandsHandler.cpp) ----------------------------------------
    // `layout` is a map whose "root" entry is the layout node of the new root. The
    // completion receives the new root's component id. The old root's modals go with it.
    void setRoot(const ScriptValue& layout, const std::string& commandId, ComponentCompletion completion,
                 RCTPromiseRejectBlock rejection = {});
    // Completes once the merge's animations have; at once for an id that is not found.
    // Rejects, changing nothing, options that would leave the screen lacking one that
    // showing it needs (CVXRequiredOptions.h).
    void mergeOptions(const std::string& componentId, const ScriptValue& options, Completion completion,
                      RCTPromiseRejectBlock rejection = {});
    // Replaces the default options as a whole, for controllers made from now on and for
    // the tree under the main window's root. Rejects, changing nothing, defaults that lack
    // an option that showing a screen needs.
    void setDefaultOptions(const ScriptValue& options, Completion completion,
                           RCTPromiseRejectBlock rejection = {});

    // ---- Stack (CVXStackCommands.cpp) ------------------------------------------------------
    // Pushes onto the stack of the screen `componentId`; the completion receives the
    // pushed controller's component id. A positive preview.reactTag (a whole number below
    // 2^53) makes it a peek preview of that screen instead, which settles when the user
    // completes the preview: after the push when preview.commit is set, at once otherwise;
    // a preview the screen lets go before that rejects (1014).
    void push(const std::string& componentId, const std::string& commandId, const ScriptValue& layout,
              ComponentCompletion completion, RCTPromiseRejectBlock rejection);
    void setStackRoot(const std::string& componentId, const std::string& commandId,
                      const ScriptValue& children, Completion completion, RCTPromiseRejectBlock rejection);
    void pop(const std::string& componentId, const std::string& commandId, const ScriptValue& mergeOptions,
             Completion completion, RCTPromiseRejectBlock rejection);
    void popTo(const std::string& componentId, const std::string& commandId, const ScriptValue& mergeOptions,
               Completion completion, RCTPromiseRejectBlock rejection);
    void popToRoot(const std::string& componentId, const std::string& commandId,
                   const ScriptValue& mergeOptions, Completion completion, RCTPromiseRejectBlock rejection);

    // ---- Modals and overlays (CVXModalCommands.cpp) ----------------------------------------
    // Presents the layout modally from the top-most presented controller, in the style of
    // its modalPresentationStyle and modalTransitionStyle options, after the modals asked
    // for before it; the completion receives its component id once the presentation has
    // ended. Rejects (1016) when a set root replaces the root before the modal appeared.
    void showModal(const ScriptValue& layout, const std::string& commandId, ComponentCompletion completion,
                   RCTPromiseRejectBlock rejection);
    // Dismisses the modal that holds the screen `componentId` after merging the options
    // into it; the completion receives the component id of the modal's root. A modal still
    // waiting to be shown is dismissed once it is (its failure is this command's). Rejects
    // (1013) a screen that is not found or not in a modal, and (1015), changing nothing,
    // options that a screen could not show.
    void dismissModal(const std::string& componentId, const std::string& commandId,
                      const ScriptValue& mergeOptions, ComponentCompletion completion,
                      RCTPromiseRejectBlock rejection);
    // Dismisses every modal, those asked for before it included once they are shown,
    // animated as the command's own options say.
    void dismissAllModals(const ScriptValue& mergeOptions, const std::string& commandId,
                          Completion completion, RCTPromiseRejectBlock rejection);
    // Shows the layout in an overlay window above the main window, without waiting for
    // its script view to render.
    void showOverlay(const ScriptValue& layout, const std::string& commandId, ComponentCompletion completion,
                     RCTPromiseRejectBlock rejection);
    // Rejects (1010) an id that names no overlay's root.
    void dismissOverlay(const std::string& componentId, const std::string& commandId, Completion completion,
                        RCTPromiseRejectBlock rejection);
    void dismissAllOverlays(const std::string& commandId);

    // The scripts are going away (a bundle reload): the controllers still waiting to be
    // shown are dropped with their subtrees and their commands rejected, since a screen
    // that never renders would otherwise hold itself, through its ready callback, for ever.
    void dropPendingCommands();

    void assertReady() {}
    bool readyToReceiveCommands() const { return readyToReceiveCommands_; }
    void setReadyToReceiveCommands(bool ready) { readyToReceiveCommands_ = ready; }

    const std::shared_ptr<CVXViewControllerFactory>& controllerFactory() const { return controllerFactory_; }
    const std::shared_ptr<CVXLayoutManager>& layoutManager() const { return layoutManager_; }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }
    const std::shared_ptr<UIWindow>& mainWindow() const { return mainWindow_; }
    const std::shared_ptr<CVXModalManager>& modalManager() const { return modalManager_; }
    const std::shared_ptr<CVXOverlayManager>& overlayManager() const { return overlayManager_; }

private:
    enum class PopKind { Pop, PopTo, PopToRoot };
    void popCommand(PopKind kind, const std::string& componentId, const std::string& commandId,
                    const ScriptValue& mergeOptions, Completion completion, RCTPromiseRejectBlock rejection);
    void pushPreview(const std::shared_ptr<UIViewController>& target, const CVXCommandPtr& command);
    // Null, with the command rejected (1015), for a layout no screen could show.
    UIViewControllerPtr buildLayout(const CVXCommandPtr& command, const ScriptValue& layout);
    std::vector<UIViewControllerPtr> buildChildren(const CVXCommandPtr& command, const ScriptValue& children);
    void rejectUnbuilt(const CVXCommandPtr& command, const NSErrorPtr& error);
    // The option that showing `options` needs and lacks, as a message; merged into what
    // the controller has when it is given.
    static std::optional<std::string> missingOptionMessage(const CVXNavigationOptionsPtr& options,
                                                           const UIViewControllerPtr& into = nullptr);
    // The command keeps the controller pending until it settles.
    void bring(const CVXCommandPtr& command, UIViewControllerPtr vc);
    // A dismissal whose target is known; it checks and merges the options first.
    void dismissModalOf(const CVXCommandPtr& command, const UIViewControllerPtr& vc,
                        const std::string& componentId, const ScriptValue& mergeOptions);
    // The showModal command whose modal holds `vc` and has not been shown yet.
    CVXCommandPtr unshownModalCommandOf(const UIViewControllerPtr& vc) const;
    // The showModal commands issued before `setRoot` that have not settled: the root they
    // were to be presented on goes, and they with it.
    void dropModalsOfReplacedRoot(const CVXCommandPtr& setRoot);
    // "CVX.CommandCompleted", then the promise; nothing for a command that has settled.
    void complete(const CVXCommandPtr& command, const std::string& componentId = std::string());
    void applyDirectionFromDefaultOptions();
    void sendCommandCompleted(const std::string& commandName, const std::string& commandId);

    std::shared_ptr<CVXViewControllerFactory> controllerFactory_;
    std::shared_ptr<CVXLayoutManager> layoutManager_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    std::shared_ptr<CVXModalManager> modalManager_;
    std::shared_ptr<CVXOverlayManager> overlayManager_;
    std::shared_ptr<UIWindow> mainWindow_;
    std::shared_ptr<CVXSetRootAnimator> setRootAnimator_;
    // Modals are presented in the order of their commands, and after a set root issued
    // before them; a dismissal of all of them goes in that order too.
    std::shared_ptr<CVXCommandOrder> modalOrder_;
    bool readyToReceiveCommands_ = false;
};
