#pragma once

#include <memory>
#include <string>

#include "navigation/core/CVXLayoutProtocol.h"

// The layout protocol for any controller: each function runs the controller's own
// operation when it adopts CVXLayoutProtocol, and otherwise the protocol's behaviour for
// a controller without layout state (no options, presenter or ready callback: the
// structural answers, and calls passed on to the parent or the children). A null
// controller does nothing and answers null, NO or 0.
namespace LayoutProtocol {

// The controller's protocol side, or null when it does not adopt it.
std::shared_ptr<CVXLayoutProtocol> adopter(const UIViewControllerPtr& vc);

std::shared_ptr<CVXLayoutInfo> layoutInfo(const UIViewControllerPtr& vc);
// The layout info's component id; empty without one.
std::string componentId(const UIViewControllerPtr& vc);
CVXNavigationOptionsPtr options(const UIViewControllerPtr& vc);
std::shared_ptr<CVXBasePresenter> presenter(const UIViewControllerPtr& vc);

CVXNavigationOptionsPtr resolveOptions(const UIViewControllerPtr& vc);
CVXNavigationOptionsPtr resolveOptionsWithDefault(const UIViewControllerPtr& vc);
void mergeOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& options);
void mergeChildOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& options,
                       const UIViewControllerPtr& child);
void setDefaultOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& defaultOptions);

void render(const UIViewControllerPtr& vc);
void readyForPresentation(const UIViewControllerPtr& vc);
void setReactViewReadyCallback(const UIViewControllerPtr& vc, CVXReadyCallback callback);
bool waitForRender(const UIViewControllerPtr& vc);
void setWaitForRender(const UIViewControllerPtr& vc, bool waitForRender);

UIViewControllerPtr getCurrentChild(const UIViewControllerPtr& vc);
UIViewControllerPtr topMostViewController(const UIViewControllerPtr& vc);
UIViewControllerPtr presentedComponentViewController(const UIViewControllerPtr& vc);
UIViewControllerPtr findViewController(const UIViewControllerPtr& vc, const UIViewControllerPtr& target);
std::shared_ptr<UINavigationController> stack(const UIViewControllerPtr& vc);
double getTopBarHeight(const UIViewControllerPtr& vc);
double getBottomTabsHeight(const UIViewControllerPtr& vc);

void destroy(const UIViewControllerPtr& vc);
void destroyReactView(const UIViewControllerPtr& vc);
void screenPopped(const UIViewControllerPtr& vc);
void componentWillAppear(const UIViewControllerPtr& vc);
void componentDidAppear(const UIViewControllerPtr& vc);
void componentDidDisappear(const UIViewControllerPtr& vc);
void onChildWillAppear(const UIViewControllerPtr& vc);
void prepareForTransition(const UIViewControllerPtr& vc);

}  // namespace LayoutProtocol
