/*
 * Translates script values into split view properties, one free function per property and no state
 * between calls. The named options go through one helper that reduces a value to a string, which
 * is then compared with the accepted names. Display mode and primary edge write the property on
 * every call, while the widths and the background style write only when given something usable.
 */
#include "navigation/splitview/UISplitViewController+CVXOptions.h"

#include <string>

#include "navigation/options/Param.h"

namespace {

// Checks for null before asking for the type, so callers may pass an absent option. Whatever is
// not a string comes back as an empty name, which matches no accepted one.
std::string splitOptionName(const std::shared_ptr<const ScriptValue>& value) {
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

namespace UISplitViewControllerCVXOptions {

void setDisplayMode(UISplitViewController& split, const std::shared_ptr<const ScriptValue>& mode) {
    std::string name = splitOptionName(mode);
    // Automatic stands unless a name below matches exactly. Case counts: "hidden" hides the
    // primary column, "Hidden" stays automatic.
    UISplitViewControllerDisplayMode displayMode = UISplitViewControllerDisplayMode::Automatic;
    if (name == "visible")
        displayMode = UISplitViewControllerDisplayModeAllVisible;
    else if (name == "hidden")
        displayMode = UISplitViewControllerDisplayModePrimaryHidden;
    else if (name == "overlay")
        displayMode = UISplitViewControllerDisplayModePrimaryOverlay;
    split.setPreferredDisplayMode(displayMode);
}

void setPrimaryEdge(UISplitViewController& split, const std::shared_ptr<const ScriptValue>& edge) {
    split.setPrimaryEdge(splitOptionName(edge) == "trailing" ? UISplitViewControllerPrimaryEdge::Trailing
                                                             : UISplitViewControllerPrimaryEdge::Leading);
}

// A column width set earlier survives a call without a value: after 200, a null width leaves 200.
void setMinWidth(UISplitViewController& split, const std::shared_ptr<Number>& width) {
    if (width && width->hasValue())
        split.setMinimumPrimaryColumnWidth(width->get());
}

void setMaxWidth(UISplitViewController& split, const std::shared_ptr<Number>& width) {
    if (width && width->hasValue())
        split.setMaximumPrimaryColumnWidth(width->get());
}

void setPrimaryBackgroundStyle(UISplitViewController& split,
                               const std::shared_ptr<const ScriptValue>& style) {
    if (splitOptionName(style) == "sidebar")
        split.setPrimaryBackgroundStyle(UISplitViewControllerBackgroundStyle::Sidebar);
}

}  // namespace UISplitViewControllerCVXOptions
