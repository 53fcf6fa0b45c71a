#pragma once

// The text of one layout call, ready to be handed to pango a piece at a time; not for use
// outside platform/uikit.

#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/TextLayout.h"

class NSAttributedString;

namespace uikit_text {

struct PreparedText {
    std::string utf8;
    // The UTF-8 offset of every UTF-16 index, one more for the end.
    std::vector<guint> byteOffsets;
    struct Run {
        guint from = 0, to = 0;  // bytes
        std::shared_ptr<UIFont> font;
        guint16 red = 0, green = 0, blue = 0, alpha = 0;
    };
    std::vector<Run> runs;
    std::shared_ptr<UIFont> defaultFont;
    CGFloat largestPointSize = 0;
    NSTextAlignment alignment = NSTextAlignment::Natural;
    CGFloat lineSpacing = 0;
    CGFloat letterSpacing = 0;
};

PreparedText prepareText(const NSAttributedString& text, const TextLayout::Options& options);

// Hands the bytes [from, to) of the text to the layout with their attributes, alignment and
// line spacing; `firstRun` is a run index at or before the one holding `from` (the caller
// walks forward, so finding the runs costs nothing over the whole text).
void setPiece(PangoLayout* layout, const PreparedText& text, guint from, guint to, size_t& firstRun);

// Wrapping to the width (unbounded: none) and, with a line cap, truncation of the last line.
void setWrapping(PangoLayout* layout, const TextLayout::Options& options, bool bounded, int lineCap);

// The width beyond which wrapping is not left to pango, and the widest piece handed to it:
// pango keeps positions in 32-bit integers of 1/1024 point, which overflow at about 2.1
// million points.
inline constexpr CGFloat kLargestPangoExtent = 1e6;

// The lines of the whole text, laid out a paragraph at a time and a long paragraph a piece
// at a time, so that no position overflows and the cost grows with the text's length.
// With a cap (> 0) no more lines than that are made.
std::vector<TextLayout::LineFragment> layOutLines(const NSAttributedString& text,
                                                  const TextLayout::Options& options, int lineCap);

}  // namespace uikit_text
