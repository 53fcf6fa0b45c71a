#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"

class UIFont;
class UIView;

// The view-tree description a registered component answers (platform/runtime/README.md):
//   { "type": "view" | "text" | "image" | "scrollView" | "button" | "textInput" | <registered type>,
//     "props": { "nativeID": ..., "testID": ..., "style": {...}, "text": ..., "source": ... },
//     "children": [ node, ... ] }
enum class RCTViewType { View, Text, Image, ScrollView, Button, TextInput, Custom };

struct RCTViewNode {
    RCTViewType type = RCTViewType::View;
    // As the script wrote it.
    std::string typeName = "view";
    // The node's props map and its style map (both maps, possibly empty).
    ScriptValue props = ScriptValue::object();
    ScriptValue style = ScriptValue::object();
    std::optional<std::string> nativeID;
    // The text of a text node, the title of a button.
    std::optional<std::string> text;
    std::vector<RCTViewNode> children;
    // The node's index among its parent's children as the script wrote them (null and false
    // entries count), which gives the views of view managers their identity across mounts.
    size_t place = 0;

    // Filled by RCTLayoutViewTree: the frame in the parent's coordinates, and for a scroll
    // view the size of its content.
    CGRect frame = CGRectZero;
    CGSize contentSize = CGSizeZero;
    // The view mounted for the node (main thread).
    std::weak_ptr<UIView> mountedView;

    double zIndex() const;
};

inline const char* const RCTViewTreeErrorDomain = "RCTViewTreeErrorDomain";

// Reads and checks a description. On a malformed one answers false with an error of
// RCTViewTreeErrorDomain whose description names the place ("children[1].props.style.width
// must be a number, got a string"). Types other than the built-in ones must be known to
// RCTComponentViewFactory.
bool RCTViewTreeFromScriptValue(const ScriptValue& value, RCTViewNode& root, NSErrorPtr* error);

// Lays the tree out (see platform/runtime/README.md): a width or height that is given is exact for the
// root; otherwise the root takes its own style size or the size of its content. Answers
// the root's size.
CGSize RCTLayoutViewTree(RCTViewNode& root, std::optional<CGFloat> width, std::optional<CGFloat> height);

// The font a text or button node's style asks for.
std::shared_ptr<UIFont> RCTFontForStyle(const ScriptValue& style);
