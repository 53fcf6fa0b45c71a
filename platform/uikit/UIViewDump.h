#pragma once

#include <memory>
#include <string>

class UIView;

// A compact text form of a view tree, one view per line, indented two spaces per level:
//
//   UIView frame=(0,0,393,852) id=root
//     UILabel frame=(16,100,120,21) text="Hello"
//     UIImageView frame=(0,0,24,24) hidden alpha=0.5 tag=7 image=star
//
// Each line: the run-time class name, the frame, then only what differs from a fresh
// view: "hidden", "alpha=" (when not 1), "tag=" (when not 0), "id=" (the accessibility
// identifier, when set), then the view's own details (a label's text, an image view's
// image name, a button's title...). Numbers print in their shortest form ("%g").
class UIViewDump {
public:
    static std::string dump(const std::shared_ptr<UIView>& root);
    // The line of one view, without indentation or newline.
    static std::string line(const UIView& view);
    // A text in double quotes, with quotes, backslashes and line breaks escaped.
    static std::string quote(const std::string& text);
};
