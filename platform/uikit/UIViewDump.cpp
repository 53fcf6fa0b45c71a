/*
 * Turns a view tree into text by a depth-first walk: dump starts at the root, append writes a
 * view's line and then recurses into its subviews, and line builds the text for one view. The
 * order is that of subviews(), and hidden views are listed too. A null root gives an empty string.
 * The quoting helper stands apart from the walk.
 */
#include "platform/uikit/UIViewDump.h"

#include "platform/uikit/UIView.h"

namespace {

std::string dumpNumber(CGFloat value) {
    // Negative zero compares equal to 0, so it is replaced by plain 0.0 before formatting.
    return CGFloatDescription(value == 0 ? 0.0 : value);  // no "-0"
}

void append(std::string& out, const UIView& view, int depth) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += UIViewDump::line(view);
    out += '\n';
    for (const auto& sub : view.subviews()) {
        append(out, *sub, depth + 1);
    }
}

}  // namespace

std::string UIViewDump::line(const UIView& view) {
    CGRect f = view.frame();
    std::string line = view.runtimeClassName() + " frame=(" + dumpNumber(f.origin.x) + "," +
                       dumpNumber(f.origin.y) + "," + dumpNumber(f.size.width) + "," +
                       dumpNumber(f.size.height) + ")";
    if (view.isHidden())
        line += " hidden";
    if (view.alpha() != 1)
        line += " alpha=" + dumpNumber(view.alpha());
    if (view.tag() != 0)
        line += " tag=" + std::to_string(view.tag());
    if (!view.accessibilityIdentifier().empty())
        line += " id=" + view.accessibilityIdentifier();
    // The details are added as they come, so one line per view holds only if dumpDetails returns
    // no raw line break.
    std::string details = view.dumpDetails();
    if (!details.empty())
        line += " " + details;
    return line;
}

std::string UIViewDump::dump(const std::shared_ptr<UIView>& root) {
    std::string out;
    if (root)
        append(out, *root, 0);
    return out;
}

std::string UIViewDump::quote(const std::string& text) {
    std::string out = "\"";
    // Works byte by byte, so multi-byte UTF-8 characters pass through unchanged.
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}
