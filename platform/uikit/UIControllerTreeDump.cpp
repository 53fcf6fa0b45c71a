/*
 * Walks a tree of view controllers depth first and writes one line of text for each into a shared
 * string stream. Both public functions lead to dumpController, which prints a controller, then
 * calls itself for its children and last for the controller it presents. A parent works out what
 * its container shows of a child and hands that down as a note, since the child's own line is
 * written by the next call. The window variant adds a heading line and, on request, the view tree.
 */
#include "platform/uikit/UIControllerTreeDump.h"

#include <sstream>

#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISplitViewController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIViewDump.h"
#include "platform/uikit/UIWindow.h"

namespace {

std::string styleName(UIModalPresentationStyle style) {
    switch (style) {
        case UIModalPresentationStyle::FullScreen:
            return "fullScreen";
        case UIModalPresentationStyle::PageSheet:
            return "pageSheet";
        case UIModalPresentationStyle::FormSheet:
            return "formSheet";
        case UIModalPresentationStyle::CurrentContext:
            return "currentContext";
        case UIModalPresentationStyle::Custom:
            return "custom";
        case UIModalPresentationStyle::OverFullScreen:
            return "overFullScreen";
        case UIModalPresentationStyle::OverCurrentContext:
            return "overCurrentContext";
        case UIModalPresentationStyle::Popover:
            return "popover";
        case UIModalPresentationStyle::None:
            return "none";
        case UIModalPresentationStyle::Automatic:
            return "automatic";
    }
    // Reached only by a value that matches none of the enumerators, such as an integer cast to the
    // enum.
    return "unknown";
}

// An appeared controller gives an empty string, which dumpController takes as "write no marker",
// so only the other states stand out in the dump.
std::string stateName(UIViewControllerAppearState state) {
    switch (state) {
        case UIViewControllerAppearState::Disappeared:
            return "[disappeared]";
        case UIViewControllerAppearState::Appearing:
            return "[appearing]";
        case UIViewControllerAppearState::Appeared:
            return "";
        case UIViewControllerAppearState::Disappearing:
            return "[disappearing]";
    }
    return "";
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// The controller must not be null: both entry points and the presented branch test for that before
// calling. The prefix goes between the indent and the class name; the note goes after the
// controller's own fields.
void dumpController(std::ostringstream& out, const UIViewControllerPtr& vc, int depth,
                    const std::string& prefix, const std::string& containerNote) {
    // Two spaces for each level: a depth of 2 gives four spaces before the prefix.
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << prefix << vc->className();
    if (auto id = vc->dumpIdentifier(); !id.empty())
        out << " id=" << id;
    if (!vc->title().empty())
        out << " title=" << quoted(vc->title());
    if (auto nc = std::dynamic_pointer_cast<UINavigationController>(vc)) {
        out << " bar=" << (nc->isNavigationBarHidden() ? "hidden" : "visible");
    }
    if (auto tbc = std::dynamic_pointer_cast<UITabBarController>(vc)) {
        auto index = tbc->selectedIndex();
        // NSNotFound means no tab is selected; it is spelled out as "none" because the raw value
        // would print as a meaningless large index.
        out << " selected=" << (index == NSNotFound ? std::string("none") : std::to_string(index));
        out << " tabBar=" << (tbc->tabBar()->isHidden() ? "hidden" : "visible");
    }
    if (auto svc = std::dynamic_pointer_cast<UISplitViewController>(vc)) {
        out << " displayMode=" << static_cast<int>(svc->displayMode());
    }
    if (!containerNote.empty())
        out << " " << containerNote;
    // The style is written only for a controller that has a direct presenter, so a child inside a
    // presented container does not repeat it.
    if (vc->directPresentingViewController())
        out << " style=" << styleName(vc->modalPresentationStyle());
    if (auto state = stateName(vc->appearState()); !state.empty())
        out << " " << state;
    out << "\n";

    // The kind of container is the same for all children, so it is settled once before the loop.
    // Children of other controllers get an empty note.
    bool inStack = std::dynamic_pointer_cast<UINavigationController>(vc) != nullptr;
    bool inTabs = std::dynamic_pointer_cast<UITabBarController>(vc) != nullptr;
    for (auto& child : vc->childViewControllers()) {
        std::string note;
        if (inStack) {
            auto item = child->navigationItem();
            note = "item=" + item->description();
            if (item->hidesBackButton())
                note += " hidesBack";
        } else if (inTabs) {
            note = "tab=" + child->tabBarItem()->description();
        }
        dumpController(out, child, depth + 1, "", note);
    }
    // The presented controller is indented like a child, and the prefix is what tells the two
    // apart. Its own children and presentations follow through the same recursion.
    if (auto presented = vc->presentedViewController())
        dumpController(out, presented, depth + 1, "presented ", "");
}

}  // namespace

std::string UIControllerTreeDump(const std::shared_ptr<UIViewController>& vc) {
    std::ostringstream out;
    if (vc)
        dumpController(out, vc, 0, "", "");
    return out.str();
}

std::string UIControllerTreeDump(const std::shared_ptr<UIWindow>& window, bool includeViews) {
    std::ostringstream out;
    if (!window)
        return {};
    out << window->className() << " " << window->dumpDetails();
    if (window->isHidden())
        out << " hidden";
    out << "\n";
    // The window's line holds level 0, so the root controller starts at depth 1.
    if (auto root = window->rootViewController())
        dumpController(out, root, 1, "", "");
    if (includeViews)
        out << UIViewDump::dump(window);
    return out.str();
}
