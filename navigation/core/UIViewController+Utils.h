#pragma once

#include <functional>

#include "platform/uikit/UIViewController.h"

namespace UIViewControllerUtils {

// YES when the controller is the last child of its navigation controller; NO outside one.
bool isLastInStack(const UIViewController& vc);
// Calls the block for each child controller, in order.
void forEachChild(const UIViewController& vc, const std::function<void(const UIViewControllerPtr&)>& block);
// Levels of controllers from the root of the window's tree (across presentations) down to
// the controller: 1 for a root.
int levelsFromRoot(const UIViewController& vc);
// Levels from the controller down to its deepest descendant: 1 without children.
int levelsBelow(const UIViewController& vc);

}  // namespace UIViewControllerUtils
