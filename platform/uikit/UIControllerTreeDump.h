#pragma once

#include <memory>
#include <string>

class UIViewController;
class UIWindow;

// A printable tree of the controllers a window shows, one line per controller, two
// spaces of indent per level:
//
//     UIWindow level=0 key
//       UINavigationController bar=visible
//         UIViewController id=Home title="Home" item="Home" right=["Add"] [appeared]
//       presented UIViewController title="Sheet" style=pageSheet [appeared]
//
// Each line holds the controller's class, its dump identifier (an engine screen's
// component id), its title, its appearance state when it is not on screen (or on its
// way), and what its container shows of it: a navigation controller's bar visibility and
// the navigation item of each child (title, left and right items, hidden back button),
// a tab bar controller's selected tab and bar visibility with each tab's item, a split
// view's display mode. Presented controllers follow their presenter's children, marked
// "presented" with their presentation style. With views, the window's view tree
// follows the controllers.
std::string UIControllerTreeDump(const std::shared_ptr<UIWindow>& window, bool includeViews = false);
// The tree below one controller (no window line).
std::string UIControllerTreeDump(const std::shared_ptr<UIViewController>& vc);
