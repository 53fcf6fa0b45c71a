/*
 * Measures and draws attributed text with Pango and Cairo. prepareText turns the text into UTF-8,
 * byte offsets and runs with resolved colours; setPiece loads a byte range of that into a
 * PangoLayout, and setWrapping sets its width, wrapping and truncation. Measuring takes its lines
 * from layOutLines, while draw puts the whole text into one layout and clips it. Each thread has
 * its own Pango context and font map, and a shared generation counter tells it when they must be
 * replaced because the fonts changed.
 */
#include "platform/uikit/TextLayout.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayoutInternal.h"
#include "platform/uikit/TextLayoutPieces.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

namespace uikit_text {

namespace {
// Owns one reference to each object and drops them when its thread ends, the context before the
// font map it was made from.
struct ThreadContext {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    ~ThreadContext() {
        if (context)
            g_object_unref(context);
        if (fontMap)
            g_object_unref(fontMap);
    }
};
}  // namespace

// The cached context and the one used for drawing both pass through here, so their glyph metrics
// agree. At 72 dots per inch one point is one unit, and with hinting off the widths aren't fitted
// to the pixel grid.
void configureContext(PangoContext* context) {
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    // Pango keeps its own copy of the options, so these can be freed at once.
    cairo_font_options_destroy(options);
#if PANGO_VERSION_CHECK(1, 44, 0)
    // From 1.44 on Pango can round glyph positions to whole units; turning that off keeps
    // fractional advances.
    pango_context_set_round_glyph_positions(context, FALSE);
#endif
}

namespace {
// Atomic because one thread may announce new fonts while others compare the number.
std::atomic<unsigned> fontGeneration{0};
}  // namespace

unsigned fontConfigurationGeneration() {
    return fontGeneration.load();
}

void fontConfigurationDidChange() {
    // No context is touched here, as each belongs to its own thread; a thread notices the new
    // number the next time it needs a context.
    ++fontGeneration;
}

// Returns this thread's context, making it on first use and again after a font change. The caller
// borrows the pointer and must not release it; a later call on the same thread may replace the
// context.
PangoContext* context() {
    thread_local ThreadContext holder;
    thread_local unsigned generation = 0;
    if (holder.context && generation != fontConfigurationGeneration()) {
        g_object_unref(holder.context);
        g_object_unref(holder.fontMap);
        holder.context = nullptr;
        holder.fontMap = nullptr;
    }
    if (!holder.context) {
        // Read before the font map is made: if fonts change in between, the stored number is
        // already old and the next call builds anew. Read afterwards, it could hide that change.
        generation = fontConfigurationGeneration();
        holder.fontMap = pango_cairo_font_map_new();
        holder.context = pango_font_map_create_context(holder.fontMap);
        configureContext(holder.context);
    }
    return holder.context;
}

PangoWeight pangoWeight(UIFontWeight weight) {
    // Pango's weights are the numbers of the scale's steps.
    return static_cast<PangoWeight>(UIFontWeightNearestStep(weight).number);
}

}  // namespace uikit_text

// The pango description of a font lives here, beside the layout code that uses it.
PangoFontDescription* uikit_text::newFontDescription(const UIFont& font) {
    // The caller owns the result and must free it with pango_font_description_free.
    PangoFontDescription* description = pango_font_description_new();
    std::string family = font.renderFamily();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_weight(description, pangoWeight(font.weight()));
    pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Pango keeps the size in an int of 1/1024 point; no text is set larger than this.
    constexpr CGFloat kLargestPointSize = 1e5;
    // The cap gives 100000 * 1024 = 102,400,000, well inside a 32-bit int. A zero, negative or NaN
    // size becomes 0.
    CGFloat size = font.pointSize() > 0 ? std::min(font.pointSize(), kLargestPointSize) : 0;
    // An absolute size is in device units, so the context's resolution doesn't scale it a second
    // time.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    return description;
}

namespace {

using uikit_text::newFontDescription;

// Maps 0 to 1 onto Pango's 16-bit range, clamping first: 0.5 becomes 32768 and 1.2 becomes 65535.
guint16 channel(CGFloat value) {
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// UTF-8 byte offset of every UTF-16 index of the text (one more entry for the end).
std::vector<guint> byteOffsets(const std::u16string& text) {
    // For "a", "é" and an emoji outside the basic plane, which are 1, 1 and 2 UTF-16 units, the
    // offsets are 0, 1, 3, 3 and, for the end, 7.
    std::vector<guint> offsets(text.size() + 1, 0);
    guint bytes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        offsets[i] = bytes;
        char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Both halves of a surrogate pair get the offset where the character starts, so an
            // index between them never points inside its four bytes.
            offsets[i + 1] = bytes;
            bytes += 4;
            ++i;
        } else if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else {
            bytes += 3;  // including a lone surrogate, written as U+FFFD
        }
    }
    offsets[text.size()] = bytes;
    return offsets;
}

bool unbounded(CGFloat width) {
    // Written as a negation so that NaN counts as unbounded along with zero and negative widths.
    return !(width > 0) || std::isinf(width) || width >= 1e7;
}

// Takes byte offsets within the layout's text, the end not included. The list owns the attribute
// afterwards, so callers don't free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, guint from, guint to) {
    attribute->start_index = from;
    attribute->end_index = to;
    pango_attr_list_insert(list, attribute);
}

}  // namespace

uikit_text::PreparedText uikit_text::prepareText(const NSAttributedString& text,
                                                 const TextLayout::Options& options) {
    PreparedText prepared;
    prepared.utf8 = text.string();
    prepared.byteOffsets = byteOffsets(text.utf16String());
    prepared.defaultFont = options.defaultFont ? options.defaultFont : UIFont::systemFontOfSize(12);
    // Starts from the default font and is raised below by larger run fonts, so it is also set for
    // a text with no runs.
    prepared.largestPointSize = prepared.defaultFont->pointSize();
    auto defaultColor = options.defaultColor ? options.defaultColor : UIColor::blackColor();
    auto traits = UITraitCollection::currentTraitCollection();
    size_t start = 0;
    prepared.runs.reserve(text.runs().size());
    for (const auto& run : text.runs()) {
        PreparedText::Run piece;
        // Run lengths count UTF-16 units while Pango wants bytes. With the runs "a" and "é" plus
        // emoji, of lengths 1 and 3, the pieces are bytes 0 to 1 and 1 to 7.
        piece.from = prepared.byteOffsets[start];
        piece.to = prepared.byteOffsets[start + run.length];
        start += run.length;
        // May stay null; setPiece then adds no font attribute and the layout's base font applies.
        piece.font = run.attributes.font();
        if (piece.font)
            prepared.largestPointSize = std::max(prepared.largestPointSize, piece.font->pointSize());
        auto colour = run.attributes.foregroundColor() ? run.attributes.foregroundColor() : defaultColor;
        CGFloat r = 0, g = 0, b = 0, a = 1;
        // Colours that depend on the traits are fixed here for the current trait collection, so
        // prepared text must be made again after the traits change.
        colour->resolvedColorWithTraitCollection(traits)->getRed(&r, &g, &b, &a);
        piece.red = channel(r);
        piece.green = channel(g);
        piece.blue = channel(b);
        piece.alpha = channel(a);
        prepared.runs.push_back(std::move(piece));
    }
    // Pango counts in whole units of an int; no spacing wider than a screen is drawn anyway.
    prepared.letterSpacing = std::clamp<CGFloat>(options.letterSpacing, -1e5, 1e5);
    if (text.length() > 0) {
        // The style at the first character decides for the whole text; paragraph styles further on
        // aren't consulted.
        if (auto style = text.attributesAtIndex(0).paragraphStyle()) {
            prepared.alignment = style->alignment();
            prepared.lineSpacing = style->lineSpacing();
        }
    }
    // An alignment given in the options overrides the one from the text.
    if (options.alignment)
        prepared.alignment = *options.alignment;
    return prepared;
}

void uikit_text::setPiece(PangoLayout* layout, const PreparedText& text, guint from, guint to,
                          size_t& firstRun) {
    // Pango copies the bytes, and from here on it counts offsets from the start of the piece. The
    // caller's firstRun moves only forward, so successive pieces of one text must be passed in
    // ascending order with the same variable.
    pango_layout_set_text(layout, text.utf8.data() + from, static_cast<int>(to - from));

    while (firstRun + 1 < text.runs.size() && text.runs[firstRun].to <= from) ++firstRun;
    // An empty piece (an empty paragraph) takes its height from the font where it stands.
    std::shared_ptr<UIFont> baseFont = text.defaultFont;
    if (from == to && firstRun < text.runs.size() && text.runs[firstRun].font)
        baseFont = text.runs[firstRun].font;
    PangoFontDescription* base = newFontDescription(*baseFont);
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);

    PangoAttrList* list = pango_attr_list_new();
    // Goes over the runs that overlap the piece without moving firstRun, because the last of them
    // may continue in the next piece.
    for (size_t i = firstRun; i < text.runs.size() && text.runs[i].from < to; ++i) {
        const auto& run = text.runs[i];
        // Cuts the run to the piece and makes it relative: for runs 0 to 5 and 5 to 12 and a piece
        // 3 to 8, the results are 0 to 2 and 2 to 5.
        guint runFrom = std::max(run.from, from) - from, runTo = std::min(run.to, to) - from;
        if (run.font) {
            PangoFontDescription* description = newFontDescription(*run.font);
            insert(list, pango_attr_font_desc_new(description), runFrom, runTo);
            pango_font_description_free(description);
        }
        insert(list, pango_attr_foreground_new(run.red, run.green, run.blue), runFrom, runTo);
        // Pango's foreground attribute has no alpha, so opacity needs an attribute of its own.
        insert(list, pango_attr_foreground_alpha_new(run.alpha), runFrom, runTo);
    }
    if (text.letterSpacing != 0) {
        // Spacing is in 1/1024 units, so 0.5 becomes 512; the clamp in prepareText keeps the
        // product inside an int.
        insert(list, pango_attr_letter_spacing_new(static_cast<int>(text.letterSpacing * PANGO_SCALE)), 0,
               to - from);
    }
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference to the list, so this one is given up.
    pango_attr_list_unref(list);

    switch (text.alignment) {
        case NSTextAlignment::Center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case NSTextAlignment::Right:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
        case NSTextAlignment::Justified:
            pango_layout_set_justify(layout, TRUE);
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
        // Left and Natural both end up here.
        default:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
    }
    pango_layout_set_spacing(layout, static_cast<int>(text.lineSpacing * PANGO_SCALE));
}

// A lineCap of 0 means no limit. `bounded` must be false for widths that don't fit an int once
// multiplied by PANGO_SCALE.
void uikit_text::setWrapping(PangoLayout* layout, const TextLayout::Options& options, bool bounded,
                             int lineCap) {
    if (!bounded) {
        // A width of -1 switches wrapping off, so lines end only at the breaks in the text itself.
        pango_layout_set_width(layout, -1);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(layout, -1);
        return;
    }
    pango_layout_set_width(layout, static_cast<int>(options.width * PANGO_SCALE));
    // PANGO_WRAP_WORD_CHAR breaks between words and splits a word only when it doesn't fit on a
    // line by itself.
    pango_layout_set_wrap(layout, options.lineBreakMode == NSLineBreakMode::ByCharWrapping
                                      ? PANGO_WRAP_CHAR
                                      : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    switch (options.lineBreakMode) {
        case NSLineBreakMode::ByTruncatingHead:
            ellipsize = PANGO_ELLIPSIZE_START;
            break;
        case NSLineBreakMode::ByTruncatingMiddle:
            ellipsize = PANGO_ELLIPSIZE_MIDDLE;
            break;
        case NSLineBreakMode::ByTruncatingTail:
            ellipsize = PANGO_ELLIPSIZE_END;
            break;
        default:
            break;
    }
    // Without a cap a truncating mode wraps freely; with one, the last allowed line of each
    // paragraph is truncated (the cap over all paragraphs is applied when the lines are
    // counted).
    if (ellipsize != PANGO_ELLIPSIZE_NONE && lineCap > 0) {
        pango_layout_set_ellipsize(layout, ellipsize);
        // A negative height is a count of lines per paragraph, so -2 allows two in each, whereas a
        // positive one would be a distance.
        pango_layout_set_height(layout, -lineCap);
    } else {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(layout, -1);
    }
}

namespace {

// The whole text in one layout, for drawing.
void configureLayout(PangoLayout* layout, const NSAttributedString& text,
                     const TextLayout::Options& options) {
    auto prepared = uikit_text::prepareText(text, options);
    size_t firstRun = 0;
    uikit_text::setPiece(layout, prepared, 0, static_cast<guint>(prepared.utf8.size()), firstRun);
    // A width too large for Pango's int units is laid out as if there were no limit.
    bool bounded = !unbounded(options.width) && options.width <= uikit_text::kLargestPangoExtent;
    uikit_text::setWrapping(layout, options, bounded, options.numberOfLines);
}

// Size in points of the lines counted by extentOf, which may be fewer than the layout has.
struct Extent {
    CGFloat width = 0;
    CGFloat height = 0;
    int lines = 0;
};

Extent extentOf(PangoLayout* layout, int numberOfLines) {
    Extent extent;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int count = 0;
    do {
        if (numberOfLines > 0 && count >= numberOfLines)
            break;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int y0 = 0, y1 = 0;
        // The ranges of successive lines join without gaps and include the line spacing, which the
        // logical rectangles leave out.
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        extent.width = std::max(extent.width, static_cast<CGFloat>(logical.width) / PANGO_SCALE);
        // Assigned, not added up, because y1 is already measured from the top of the layout.
        extent.height = static_cast<CGFloat>(y1) / PANGO_SCALE;
        ++count;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    extent.lines = count;
    return extent;
}

}  // namespace

// Creates the calling thread's context ahead of need, so it helps only text work done later on
// that same thread.
void TextLayout::prepare() {
    // A new font map starts the font configuration's loading on a thread of its own.
    uikit_text::context();
}

CGSize TextLayout::measure(const NSAttributedString& text, const Options& options) {
    CGSize size = CGSizeZero;
    for (const auto& line : uikit_text::layOutLines(text, options, options.numberOfLines)) {
        size.width = std::max(size.width, line.usedRect.size.width);
        // The last line's bottom edge is the height, so the spacing between lines is included. No
        // lines at all gives a zero size.
        size.height = CGRectGetMaxY(line.usedRect);
    }
    return size;
}

CGSize TextLayout::measureText(const std::string& text, const std::shared_ptr<UIFont>& font, CGFloat width,
                               int numberOfLines) {
    Options options;
    options.width = width;
    options.numberOfLines = numberOfLines;
    options.defaultFont = font;
    return measure(NSAttributedString(text), options);
}

std::vector<TextLayout::LineFragment> TextLayout::lineFragments(const NSAttributedString& text,
                                                                const Options& options) {
    // Passes 0 as the line cap whatever options.numberOfLines says, unlike measure; lineCount
    // therefore doesn't apply that option either.
    return uikit_text::layOutLines(text, options, 0);
}

int TextLayout::lineCount(const NSAttributedString& text, const Options& options) {
    return static_cast<int>(lineFragments(text, options).size());
}

void TextLayout::draw(cairo_t* cr, const NSAttributedString& text, CGRect rect, const Options& options) {
    if (text.length() == 0 || !cr) {
        return;
    }
    Options drawing = options;
    // Without a usable width the rectangle's own is taken, so that lines wrap and align within it.
    if (unbounded(drawing.width)) {
        drawing.width = rect.size.width;
    }
    // Drawing goes through this thread's default font map: a new one sees registered fonts.
    thread_local unsigned drawingGeneration = 0;
    if (drawingGeneration != uikit_text::fontConfigurationGeneration()) {
        drawingGeneration = uikit_text::fontConfigurationGeneration();
        // Clearing the default makes Pango create a fresh map on next use. It has to happen before
        // the layout is created, which picks up the default map.
        pango_cairo_font_map_set_default(nullptr);
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    uikit_text::configureContext(pango_layout_get_context(layout));
    // A layout doesn't see that its context was altered directly, so it must be told to drop what
    // it computed from the old settings.
    pango_layout_context_changed(layout);
    configureLayout(layout, text, drawing);
    // Pango's own limit is per paragraph and is set only in truncating modes, so the limit over
    // the whole text is worked out here.
    Extent extent = extentOf(layout, drawing.numberOfLines);
    cairo_save(cr);
    // Lines past the limit are still in the layout and are cut off by this clip. With 14-point
    // lines, a limit of 2 and a rectangle 100 high, the clip is 28 high.
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width,
                    std::min(rect.size.height, extent.height));
    cairo_clip(cr);
    // cairo_clip clears the path and its current point, which pango_cairo_show_layout uses as the
    // layout's top-left corner, so the point is set after clipping.
    cairo_move_to(cr, rect.origin.x, rect.origin.y);
    pango_cairo_show_layout(cr, layout);
    // Takes the clip off again, so the caller's later drawing isn't limited to this text.
    cairo_restore(cr);
    g_object_unref(layout);
}
