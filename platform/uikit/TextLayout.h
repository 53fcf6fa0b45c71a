#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/NSRange.h"

class NSAttributedString;
class UIColor;
class UIFont;

// Lays text out with pango to measure and draw it, the way labels, buttons and attributed
// strings do. Sizes are in points; a measured size is not rounded.
class TextLayout {
public:
    struct Options {
        // The width to wrap to; 0 or infinity: no wrapping (only line breaks in the text).
        CGFloat width = 0;
        // The most lines counted and drawn; 0: no limit.
        int numberOfLines = 0;
        NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;
        // Replaces the paragraph style's alignment when set.
        std::optional<NSTextAlignment> alignment;
        // For runs without a font or a foreground colour (12-point system font, black).
        std::shared_ptr<UIFont> defaultFont;
        std::shared_ptr<UIColor> defaultColor;
        // Extra space between characters, in points (negative: tighter).
        CGFloat letterSpacing = 0;
    };

    // One laid-out line: its characters (UTF-16 indexes, up to where the next line starts,
    // so a line break belongs to the line it ends) and the rectangle its glyphs use.
    struct LineFragment {
        NSRange characterRange;
        CGRect usedRect;
    };

    // The size of the text; (0, 0) for an empty text.
    static CGSize measure(const NSAttributedString& text, const Options& options);
    // The size of a plain text in a font, optionally wrapped to a width and capped at a
    // number of lines (0: no cap).
    static CGSize measureText(const std::string& text, const std::shared_ptr<UIFont>& font, CGFloat width = 0,
                              int numberOfLines = 0);
    // The lines of the text, top to bottom; none for an empty text.
    static std::vector<LineFragment> lineFragments(const NSAttributedString& text, const Options& options);
    // Number of lines the text takes (before any cap).
    static int lineCount(const NSAttributedString& text, const Options& options);

    // Draws the text into the rectangle (top-aligned; wrapped to the rectangle's width when
    // options.width is 0), clipped to the rectangle.
    static void draw(cairo_t* cr, const NSAttributedString& text, CGRect rect, const Options& options);

    // Readies this thread's text system: the system's fonts are then looked up on a
    // thread of their own while this one goes on, so the first text laid out waits only
    // for what is left of that work. The application calls it on the main thread at launch.
    static void prepare();
};
