#pragma once

#include <functional>

#include "platform/uikit/UIViewController.h"

// YES when the controller is the last child of its navigation controller; NO outside one.
bool isLastInStack(const UIViewController& vc);
// Calls the block for each child controller, in order.
void forEachChild(const UIViewController& vc, const std::function<void(const UIViewControllerPtr&)>& block);
