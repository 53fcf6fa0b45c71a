#pragma once

#include <memory>

#include "navigation/core/CVXLayoutProtocol.h"

// The layout protocol's behaviour that needs no layout state: the structural answers and
// the walks over children, parents and presentations. Adopters use it for their defaults;
// the free functions of UIViewController+LayoutProtocol.h give it to every other
// controller. `vc` is never null.
namespace LayoutProtocol::stateless {

// The last child that has a layout info.
UIViewControllerPtr currentChild(const UIViewController& vc);
UIViewControllerPtr topMostViewController(const UIViewControllerPtr& vc);
UIViewControllerPtr presentedComponentViewController(const UIViewControllerPtr& vc,
                                                     const UIViewControllerPtr& currentChild);
UIViewControllerPtr findViewController(const UIViewControllerPtr& vc, const UIViewControllerPtr& target);
std::shared_ptr<UINavigationController> stack(const UIViewControllerPtr& vc);
double topBarHeight(const UIViewControllerPtr& vc, const UIViewControllerPtr& presentedComponent);
double bottomTabsHeight(const UIViewControllerPtr& vc, const UIViewControllerPtr& presentedComponent);
// Destroys the presented controller and every child.
void destroyChildren(const UIViewControllerPtr& vc);
void prepareForTransition(const UIViewControllerPtr& vc);
// The wait-for-render flag stored on `vc`; NO when it does not adopt the protocol.
bool storedWaitForRender(const UIViewControllerPtr& vc);
// Render without a presenter: ready unless waiting, then the current child is rendered
// with a ready callback that makes `vc` ready as soon as the child is.
void render(const UIViewControllerPtr& vc);

}  // namespace LayoutProtocol::stateless
