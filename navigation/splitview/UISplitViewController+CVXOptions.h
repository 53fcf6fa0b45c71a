#pragma once

#include <memory>

#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UISplitViewController.h"

class Number;

// The split view's option setters. The names come as the scripts sent them: a value that
// names nothing (a number, null) gives the default.
namespace UISplitViewControllerCVXOptions {

// "visible", "hidden", "overlay"; anything else is automatic.
void setDisplayMode(UISplitViewController& split, const std::shared_ptr<const ScriptValue>& mode);
// "trailing"; anything else is leading.
void setPrimaryEdge(UISplitViewController& split, const std::shared_ptr<const ScriptValue>& edge);
// Only a width with a value changes the column.
void setMinWidth(UISplitViewController& split, const std::shared_ptr<Number>& width);
void setMaxWidth(UISplitViewController& split, const std::shared_ptr<Number>& width);
// "sidebar"; anything else leaves the style.
void setPrimaryBackgroundStyle(UISplitViewController& split, const std::shared_ptr<const ScriptValue>& style);

}  // namespace UISplitViewControllerCVXOptions
