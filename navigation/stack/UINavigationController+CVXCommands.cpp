/*
 * Wraps UINavigationController's stack changes so that each one reports its end through a
 * completion. The commands pass their change to performBlock, which runs it before returning but
 * may run the completion much later. For that reason the changes capture locals by reference,
 * while the completions own what they need; the pops pass their result between the two in a shared
 * box. Only popTo checks its argument before the change, and only popAnimated judges the outcome
 * afterwards.
 */
#include "navigation/stack/UINavigationController+CVXCommands.h"

#include <algorithm>

#include "navigation/core/CVXErrorHandler.h"
#include "platform/foundation/NSLog.h"
#include "platform/quartz/CATransaction.h"
#include "platform/runtime/RCTI18nUtil.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIView.h"

namespace CVXCommands {

void performBlock(const std::shared_ptr<UINavigationController>& nc, const std::function<void()>& block,
                  bool animated, CVXTransitionCompletionBlock completion) {
    if (!animated) {
        block();
        if (completion)
            completion();
        return;
    }
    // A block that raises (a controller pushed twice) must not leave the transaction
    // open, or every later transaction would nest in it; its completion is dropped then.
    struct TransactionScope {
        bool done = false;
        ~TransactionScope() {
            if (done)
                return;
            // Cleared before the commit, because the commit is what would let the completion run.
            CATransaction::setCompletionBlock(nullptr);
            CATransaction::commit();
        }
    } scope;
    CATransaction::begin();
    // Set before the block runs, because Core Animation ties a completion block to the animations
    // added after it. The inner test covers an empty completion, which std::function would answer
    // by throwing.
    CATransaction::setCompletionBlock([completion = std::move(completion)] {
        if (completion)
            completion();
    });
    block();
    // Set before the commit, so that the destructor does not commit a second time when the scope
    // ends.
    scope.done = true;
    CATransaction::commit();
}

void push(const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& vc,
          const UIViewControllerPtr& onTop, bool animated, CVXTransitionCompletionBlock completion,
          const RCTPromiseRejectBlock& rejection) {
    // Read at each push, so a change of writing direction takes effect with the next pushed
    // screen. View and bar get the same value before the push starts, which keeps the transition
    // and the bar's layout in agreement.
    auto direction = RCTI18nUtil::sharedInstance().isRTL() ? UISemanticContentAttribute::ForceRightToLeft
                                                           : UISemanticContentAttribute::ForceLeftToRight;
    nc->view()->setSemanticContentAttribute(direction);
    nc->navigationBar()->setSemanticContentAttribute(direction);
    performBlock(
        nc,
        [&] {
            NSLog("About to push a controller %s", vc ? vc->description().c_str() : "(null)");
            nc->pushViewController(vc, animated);
        },
        animated, std::move(completion));
}

void popAnimated(const std::shared_ptr<UINavigationController>& nc, bool animated,
                 CVXTransitionCompletionBlock completion, const RCTPromiseRejectBlock& rejection) {
    // The result is written during the change and read in the completion, which can run after this
    // function has returned. A local variable would be gone by then, so both closures share a heap
    // box.
    auto popped = std::make_shared<UIViewControllerPtr>();
    performBlock(
        nc, [&] { *popped = nc->popViewControllerAnimated(animated); }, animated,
        [nc, popped, completion = std::move(completion), rejection] {
            NSLog("Pop popAnimated completed");
            // Null means that UIKit popped nothing, as it does when only the root is left. Exactly
            // one of completion and rejection is used.
            if (*popped) {
                NSLog("Pop popAnimated completion invocation");
                if (completion)
                    completion();
            } else {
                NSLog("Pop rejection");
                CVXErrorHandler::reject(rejection, CVXErrorCodePopFailed, "popping component failed");
            }
        });
}

void popTo(const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& target,
           bool animated, CVXPopCompletionBlock completion, const RCTPromiseRejectBlock& rejection) {
    const auto& children = nc->childViewControllers();
    // Tested before the change because UIKit raises an exception for a target outside the stack. A
    // null target is rejected the same way.
    if (!target || std::find(children.begin(), children.end(), target) == children.end()) {
        CVXErrorHandler::reject(rejection, CVXErrorCodeComponentNotInStack, "component not found in stack");
        return;
    }
    auto popped = std::make_shared<std::vector<UIViewControllerPtr>>();
    performBlock(
        nc, [&] { *popped = nc->popToViewController(target, animated); }, animated,
        [nc, target, popped, completion = std::move(completion)] {
            // The list goes on without a test for emptiness, so popping to the screen already on
            // top still completes and does not reject.
            if (completion)
                completion(*popped);
        });
}

void popToRoot(const std::shared_ptr<UINavigationController>& nc, const UIViewControllerPtr& vc,
               bool animated, CVXPopCompletionBlock completion, const RCTPromiseRejectBlock& rejection) {
    // The same shared box as in popTo: popping [A, B, C] to its root hands [B, C] to the
    // completion.
    auto popped = std::make_shared<std::vector<UIViewControllerPtr>>();
    performBlock(
        nc, [&] { *popped = nc->popToRootViewControllerAnimated(animated); }, animated,
        [nc, popped, completion = std::move(completion)] {
            if (completion)
                completion(*popped);
        });
}

void setStackChildren(const std::shared_ptr<UINavigationController>& nc,
                      const std::vector<UIViewControllerPtr>& children,
                      const UIViewControllerPtr& fromViewController, bool animated,
                      CVXTransitionCompletionBlock completion, const RCTPromiseRejectBlock& rejection) {
    // The children are captured by reference, which holds because performBlock runs the change
    // before it returns.
    performBlock(
        nc, [&] { nc->setViewControllers(children, animated); }, animated, std::move(completion));
}

}  // namespace CVXCommands
