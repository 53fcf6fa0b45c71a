/*
 * Turns a script's description of views into a tree of RCTViewNode and works out frames for it.
 * Reading comes first: readNode checks a map, copies out the fields that layout uses, descends
 * into the children, and stops at the first malformed place with an error naming its path. Layout
 * then walks the same nodes, sizing children before their parent and stacking them from top to
 * bottom. It can be run again on the same tree, and once views are mounted a view's own height can
 * change the result.
 */
#include "platform/runtime/RCTViewTree.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/RCTComponentViewFactory.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTFont.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"

namespace {

// Deep enough for any real screen; keeps a hostile tree from exhausting the stack.
constexpr int kMaxDepth = 128;

// Asked before the component factory, so a registered component cannot take over one of these
// names. The match is exact, including case.
std::optional<RCTViewType> builtInType(const std::string& name) {
    if (name == "view")
        return RCTViewType::View;
    if (name == "text")
        return RCTViewType::Text;
    if (name == "image")
        return RCTViewType::Image;
    if (name == "scrollView")
        return RCTViewType::ScrollView;
    if (name == "button")
        return RCTViewType::Button;
    if (name == "textInput")
        return RCTViewType::TextInput;
    return std::nullopt;
}

// Fills in the error if the caller wants one and answers false in every case, so that checks can
// end with "return fail(...)". An empty path means the root.
bool fail(NSErrorPtr* error, const std::string& path, const std::string& message) {
    if (error) {
        *error = NSError::errorWithDomain(
            RCTViewTreeErrorDomain, 1,
            {{NSLocalizedDescriptionKey, (path.empty() ? std::string("the tree") : path) + " " + message}});
    }
    return false;
}

// Checks the listed keys and "position"; other style keys pass through unchecked. A null value
// counts as not set, which lets scripts write a conditional style value.
bool readStyle(const ScriptValue& style, const std::string& path, NSErrorPtr* error) {
    static const char* const numeric[] = {"width",   "height", "left",    "top",
                                          "padding", "zIndex", "opacity", "fontSize"};
    for (const char* key : numeric) {
        const auto* value = script::valueForKey(style, key);
        if (!value || value->is_null())
            continue;
        // NaN and infinity are refused here because layout adds and compares these numbers, and a
        // single one would spread to the frames of siblings and parents.
        if (!value->is_number() || !std::isfinite(value->get<double>())) {
            return fail(error, path + "." + key,
                        std::string("must be a number, got ") + script::describeType(*value));
        }
        // Lengths must be zero or more, while "left", "top", "zIndex" and "opacity" may be
        // negative as far as this check goes.
        bool size = std::string_view(key) == "width" || std::string_view(key) == "height" ||
                    std::string_view(key) == "padding" || std::string_view(key) == "fontSize";
        if (size && value->get<double>() < 0)
            return fail(error, path + "." + key, "must not be negative");
    }
    if (const auto* position = script::valueForKey(style, "position"); position && !position->is_null()) {
        if (!position->is_string() || (*position != "absolute" && *position != "relative")) {
            return fail(error, path + ".position", "must be \"absolute\" or \"relative\"");
        }
    }
    return true;
}

// Fills the node while checking it, so after a failure the node is half read and must be thrown
// away. The caller sets "place", since a node cannot know its own index.
bool readNode(const ScriptValue& value, RCTViewNode& node, const std::string& path, int depth,
              NSErrorPtr* error) {
    // The root has depth 0, so a node at depth 128 is still read and one at 129 is refused.
    if (depth > kMaxDepth)
        return fail(error, path, "is nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!value.is_object())
        return fail(error, path, std::string("must be a map, got ") + script::describeType(value));
    const auto* type = script::valueForKey(value, "type");
    if (!type || !type->is_string()) {
        // A missing type has no value to describe, so a discarded value stands in for it in the
        // message.
        return fail(error, path + ".type",
                    std::string("must be a string, got ") +
                        script::describeType(type ? *type : ScriptValue(ScriptValue::value_t::discarded)));
    }
    node.typeName = type->get<std::string>();
    if (auto builtIn = builtInType(node.typeName)) {
        node.type = *builtIn;
    } else if (RCTComponentViewFactory::currentComponentViewFactory().hasComponent(node.typeName)) {
        node.type = RCTViewType::Custom;
    } else {
        return fail(error, path + ".type",
                    "'" + node.typeName +
                        "' is not a view type (view, text, image, scrollView, button, textInput, or a "
                        "registered one)");
    }

    if (const auto* props = script::valueForKey(value, "props"); props && !props->is_null()) {
        if (!props->is_object())
            return fail(error, path + ".props",
                        std::string("must be a map, got ") + script::describeType(*props));
        // Without props the node keeps its default empty map, so the lookups below need no
        // separate case for it.
        node.props = *props;
    }
    if (const auto* style = script::valueForKey(node.props, "style"); style && !style->is_null()) {
        if (!style->is_object()) {
            return fail(error, path + ".props.style",
                        std::string("must be a map, got ") + script::describeType(*style));
        }
        if (!readStyle(*style, path + ".props.style", error))
            return false;
        node.style = *style;
    }
    if (const auto* nativeID = script::valueForKey(node.props, "nativeID");
        nativeID && !nativeID->is_null()) {
        if (!nativeID->is_string()) {
            return fail(error, path + ".props.nativeID",
                        std::string("must be a string, got ") + script::describeType(*nativeID));
        }
        node.nativeID = nativeID->get<std::string>();
    }
    // These are checked but not copied to fields; they are read from the props map later.
    for (const char* key : {"testID", "pointerEvents"}) {
        const auto* entry = script::valueForKey(node.props, key);
        if (entry && !entry->is_null() && !entry->is_string()) {
            return fail(error, path + ".props." + key,
                        std::string("must be a string, got ") + script::describeType(*entry));
        }
    }
    if (const auto* text = script::valueForKey(node.props, "text"); text && !text->is_null()) {
        if (text->is_string()) {
            node.text = text->get<std::string>();
        } else if (text->is_number()) {
            // Numbers are accepted as text: 5 becomes "5" and 1.5 becomes "1.5".
            node.text = text->is_number_integer() ? std::to_string(text->get<long long>()) : text->dump();
        } else {
            return fail(error, path + ".props.text",
                        std::string("must be a string, got ") + script::describeType(*text));
        }
    }
    if (node.type == RCTViewType::Image) {
        const auto* source = script::valueForKey(node.props, "source");
        if (source && !source->is_null() && !source->is_object() && !source->is_string()) {
            return fail(error, path + ".props.source",
                        std::string("must be a map or a string, got ") + script::describeType(*source));
        }
    }

    if (const auto* children = script::valueForKey(value, "children"); children && !children->is_null()) {
        if (!children->is_array()) {
            return fail(error, path + ".children",
                        std::string("must be an array, got ") + script::describeType(*children));
        }
        // Counts skipped entries too. For [null, A], A gets the path "children[1]" and place 1, so
        // a conditional sibling that appears or goes away does not shift A's identity between
        // mounts.
        size_t index = 0;
        for (const auto& child : *children) {
            auto childPath = path + (path.empty() ? "" : ".") + "children[" + std::to_string(index++) + "]";
            // Scripts write `condition && node`: null and false stand for nothing.
            if (child.is_null() || (child.is_boolean() && !child.get<bool>()))
                continue;
            RCTViewNode childNode;
            // The index was already advanced while the path was built, hence the minus one.
            childNode.place = index - 1;
            if (!readNode(child, childNode, childPath, depth + 1, error))
                return false;
            node.children.push_back(std::move(childNode));
        }
    }
    return true;
}

// Absent, null and non-numeric values all answer nullopt, so callers can supply their default with
// value_or.
std::optional<CGFloat> styleNumber(const ScriptValue& style, const char* key) {
    const auto* value = script::valueForKey(style, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<CGFloat>();
}

// The size comes from the source map's own "width" and "height". A source given as a string has
// none, so such an image takes its size from its style or the space available.
CGSize sourceSize(const RCTViewNode& node) {
    const auto* source = script::valueForKey(node.props, "source");
    if (!source || !source->is_object())
        return CGSizeZero;
    return CGSizeMake(styleNumber(*source, "width").value_or(0), styleNumber(*source, "height").value_or(0));
}

// Answers the node's size and sets the frames of its children; the node's own frame is left to the
// caller, who knows where it goes. widthIsExact makes availableWidth override the style's width.
// Children are called without it and without an exact height, so those two apply to the root
// alone.
CGSize layoutNode(RCTViewNode& node, std::optional<CGFloat> availableWidth, bool widthIsExact,
                  std::optional<CGFloat> exactHeight) {
    CGFloat padding = styleNumber(node.style, "padding").value_or(0);
    std::optional<CGFloat> width = widthIsExact ? availableWidth : styleNumber(node.style, "width");
    // Order of choice: exact width, style width, available width. If none is known, the width
    // stays open and follows the content further down.
    if (!width)
        width = availableWidth;
    std::optional<CGFloat> innerWidth;
    // Held at zero when the padding is wider than the node: width 10 with padding 8 gives 0, not
    // -6.
    if (width)
        innerWidth = std::max<CGFloat>(0, *width - 2 * padding);

    CGFloat y = padding;
    CGFloat contentWidth = 0;
    for (auto& child : node.children) {
        bool absolute = script::stringForKey(child.style, "position").value_or("relative") == "absolute";
        // An absolute child gets no available width, so without a style width it shrinks to its
        // content instead of filling the parent.
        CGSize size = layoutNode(child, absolute ? std::nullopt : innerWidth, false, std::nullopt);
        CGFloat left = styleNumber(child.style, "left").value_or(0);
        CGFloat top = styleNumber(child.style, "top").value_or(0);
        if (absolute) {
            child.frame = CGRectMake(left, top, size.width, size.height);
        } else {
            // "top" moves the child but not what follows, since y grows by the height alone. With
            // padding 10, a first child 20 high with top 5 sits at y 15, and the next one starts
            // at 30. Absolute children skip this branch, so they add nothing to the parent's
            // content size.
            child.frame = CGRectMake(padding + left, y + top, size.width, size.height);
            y += size.height;
            contentWidth = std::max(contentWidth, size.width + left);
        }
    }
    CGFloat contentHeight = y - padding;

    if ((node.type == RCTViewType::Text || node.type == RCTViewType::Button) && node.text &&
        !node.text->empty()) {
        CGSize text =
            TextLayout::measureText(*node.text, RCTFontForStyle(node.style), innerWidth.value_or(0));
        // Rounded up so that a fractional measure does not leave the frame slightly too small: a
        // text 41.2 wide takes 42. The larger of text and children wins.
        contentWidth = std::max(contentWidth, std::ceil(text.width));
        contentHeight = std::max(contentHeight, std::ceil(text.height));
    } else if (node.type == RCTViewType::Image) {
        CGSize image = sourceSize(node);
        contentWidth = std::max(contentWidth, image.width);
        contentHeight = std::max(contentHeight, image.height);
    }

    CGFloat finalWidth = width ? *width : contentWidth + 2 * padding;
    std::optional<CGFloat> styleHeight = styleNumber(node.style, "height");
    // A mounted component view may know its own height. It outranks the style's height but not an
    // exact one, so laying out the same tree before and after mounting can give different heights.
    auto* component = RCTComponentViewOf(node.mountedView.lock());
    std::optional<CGFloat> localHeight = component ? component->localDataHeight() : std::nullopt;
    CGFloat finalHeight = exactHeight   ? *exactHeight
                          : localHeight ? *localHeight
                          : styleHeight ? *styleHeight
                                        : contentHeight + 2 * padding;
    if (node.type == RCTViewType::ScrollView) {
        // Uses the content's height, not the final one, so that there is something to scroll:
        // children 300 high with padding 10 give 320, even if the style fixes the view at 100. The
        // width equals the view's own, so content does not scroll sideways.
        node.contentSize = CGSizeMake(finalWidth, contentHeight + 2 * padding);
    }
    return CGSizeMake(finalWidth, finalHeight);
}

}  // namespace

double RCTViewNode::zIndex() const {
    return styleNumber(style, "zIndex").value_or(0);
}

bool RCTViewTreeFromScriptValue(const ScriptValue& value, RCTViewNode& root, NSErrorPtr* error) {
    // Read into a local node, so that a failure leaves the caller's root as it was.
    RCTViewNode node;
    if (!readNode(value, node, "", 0, error))
        return false;
    root = std::move(node);
    return true;
}

CGSize RCTLayoutViewTree(RCTViewNode& root, std::optional<CGFloat> width, std::optional<CGFloat> height) {
    // A given width is passed as exact and beats the root's style width. The root's frame then
    // starts at the origin, whatever "left" and "top" its style has.
    CGSize size = layoutNode(root, width, width.has_value(), height);
    root.frame = CGRectMake(0, 0, size.width, size.height);
    return size;
}

// Layout measures text with this font, so a view that draws the text needs the same one for it to
// fit its frame.
std::shared_ptr<UIFont> RCTFontForStyle(const ScriptValue& style) {
    return RCTFont::updateFont(nullptr, script::stringForKey(style, "fontFamily"),
                               styleNumber(style, "fontSize"), script::stringForKey(style, "fontWeight"),
                               script::stringForKey(style, "fontStyle"), std::nullopt, 1);
}
