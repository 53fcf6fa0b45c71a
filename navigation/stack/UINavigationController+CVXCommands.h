#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UINavigationController.h"

// The stack commands of the command executor, on any navigation controller. Each change
// runs inside a Core Animation transaction when animated, so that its completion runs
// once the platform's transition has finished; without animation the completion runs
// before the command returns. Failures reject with the library's rejection form.
//
// Main thread only. The completions hold the stack and the controllers involved until
// they run.

using CVXTransitionCompletionBlock = std::function<void()>;
// Receives the controllers that the platform popped, bottom first.
using CVXPopCompletionBlock =
    std::function<void(const std::vector<UIViewControllerPtr>& poppedViewControllers)>;

namespace CVXCommands {

// Animated: `block` inside a transaction whose completion calls `completion`. Otherwise
// `block`, then `completion` at once. An empty completion is allowed.
void performBlock(const std::shared_ptr<UINavigationController>& nc, const std::function<void()>& block,
                  bool animated, CVXTransitionCompletionBlock completion);

// Turns the stack's view and bar to the script runtime's writing direction, then pushes.
// Never rejects; `onTop` and `rejection` are not used.
void push(const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& vc,
          const UIViewControllerPtr& onTop, bool animated, CVXTransitionCompletionBlock completion,
          const RCTPromiseRejectBlock& rejection);

// Pops the top controller. On a stack of one nothing is popped and the rejection gets
// 1012 "popping component failed" (when the change has ended, like the completion).
void popAnimated(const std::shared_ptr<UINavigationController>& nc, bool animated,
                 CVXTransitionCompletionBlock completion, const RCTPromiseRejectBlock& rejection);

// Pops down to `target`. A target that is not a child of the stack rejects at once with
// 1011 "component not found in stack" and changes nothing.
void popTo(const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& target,
           bool animated, CVXPopCompletionBlock completion, const RCTPromiseRejectBlock& rejection);

// Pops down to the root. Never rejects; `vc` and `rejection` are not used.
void popToRoot(const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& vc,
               bool animated, CVXPopCompletionBlock completion, const RCTPromiseRejectBlock& rejection);

// Replaces the stack's controllers. Never rejects; `fromViewController` and
// `rejection` are not used.
void setStackChildren(const std::shared_ptr<UINavigationController>& nc,
                      const std::vector<UIViewControllerPtr>& children,
                      const UIViewControllerPtr& fromViewController, bool animated,
                      CVXTransitionCompletionBlock completion, const RCTPromiseRejectBlock& rejection);

}  // namespace CVXCommands
