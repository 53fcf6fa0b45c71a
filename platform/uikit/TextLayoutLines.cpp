// Lines of a text of any length. Pango lays a paragraph out in time that grows with the
// square of its length (each line shapes the rest of its paragraph again) and keeps
// positions in 32-bit integers, so a long text goes to it in pieces: a paragraph at a time,
// and a long paragraph in pieces of a few thousand bytes. A wrapped piece keeps all its lines
// but the last, and the next piece starts where that line started, so the lines come out as
// pango breaks the whole paragraph. Unwrapped (or wider than pango can count), the pieces of
// a paragraph are cut after spaces and their widths add up along the line.

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayoutInternal.h"
#include "platform/uikit/TextLayoutPieces.h"

namespace uikit_text {

namespace {

// A piece's size when wrapping: small enough that re-shaping the rest of a piece for each of
// its lines stays cheap, large enough that the line laid out twice at each cut is a small
// share.
constexpr guint kPieceBytes = 2048;

struct PieceLine {
    guint start = 0;  // byte of the whole text
    CGFloat x = 0, width = 0, height = 0;
};

bool isParagraphEnd(const std::string& text, guint i, guint& length) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
        length = 1;
        return true;
    }
    if (c == '\r') {
        length = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        return true;
    }
    // U+2029, the paragraph separator.
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        static_cast<unsigned char>(text[i + 2]) == 0xA9) {
        length = 3;
        return true;
    }
    return false;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A character that belongs to the cluster before it.
bool joinsPrevious(gunichar c) {
    return g_unichar_ismark(c) || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

class LineWalk {
public:
    LineWalk(const NSAttributedString& text, const TextLayout::Options& options, int lineCap)
        : text_(prepareText(text, options)), options_(options), lineCap_(lineCap) {
        CGFloat width = options.width;
        bounded_ = width > 0 && width <= kLargestPangoExtent;
        packLimit_ = width > 0 && std::isfinite(width) ? width : INFINITY;
        // No piece may be wider than pango can count, whatever its font and spacing: a byte
        // draws at most a few ems (a tab) plus the spacing.
        CGFloat perByte = 4 * std::max<CGFloat>(text_.largestPointSize, 1) + std::fabs(text_.letterSpacing);
        largestPiece_ = static_cast<guint>(std::clamp<CGFloat>(kLargestPangoExtent / perByte, 1, 1 << 20));
        firstPiece_ = std::min(kPieceBytes, largestPiece_);
        layout_ = pango_layout_new(context());
    }
    ~LineWalk() {
        g_object_unref(layout_);
        pango_context_set_base_dir(context(), PANGO_DIRECTION_WEAK_LTR);
    }
    LineWalk(const LineWalk&) = delete;
    LineWalk& operator=(const LineWalk&) = delete;

    std::vector<TextLayout::LineFragment> run() {
        const guint size = static_cast<guint>(text_.utf8.size());
        guint start = 0;
        while (!full()) {
            guint end = start, delimiter = 0;
            while (end < size && !isParagraphEnd(text_.utf8, end, delimiter)) ++end;
            if (bounded_)
                wrapParagraph(start, end);
            else
                packParagraph(start, end);
            if (end >= size)
                break;
            start = end + delimiter;
        }
        finishRanges();
        return std::move(lines_);
    }

private:
    bool full() const { return lineCap_ > 0 && static_cast<int>(lines_.size()) >= lineCap_; }

    void beginParagraph(guint start, guint end) {
        paragraphStart_ = start;
        paragraphEnd_ = end;
        paragraphDirectionKnown_ = false;
    }

    void wrapParagraph(guint start, guint end) {
        beginParagraph(start, end);
        guint pieceBytes = firstPiece_;
        while (!full()) {
            guint pieceEnd = end - start <= pieceBytes ? end : cutBefore(start, start + pieceBytes);
            auto pieceLines = layOutPiece(start, pieceEnd, true);
            int remaining = lineCap_ - static_cast<int>(lines_.size());
            if (pieceEnd == end || (lineCap_ > 0 && static_cast<int>(pieceLines.size()) > remaining)) {
                for (const auto& line : pieceLines) add(line);
                return;
            }
            if (pieceLines.size() >= 2) {
                for (size_t i = 0; i + 1 < pieceLines.size(); ++i) add(pieceLines[i]);
                start = pieceLines.back().start;
                pieceBytes = firstPiece_;
            } else if (pieceBytes < largestPiece_) {
                // The piece fit on one line: its line may go on past the cut.
                pieceBytes = std::min(largestPiece_, pieceBytes * 2);
                continue;
            } else {
                // A line longer than the widest piece: broken where the piece ends.
                for (const auto& line : pieceLines) add(line);
                start = pieceEnd;
            }
        }
    }

    void packParagraph(guint start, guint end) {
        beginParagraph(start, end);
        bool open = false;
        PieceLine current;
        do {
            guint pieceEnd = end - start <= largestPiece_ ? end : cutBefore(start, start + largestPiece_);
            auto pieceLines = layOutPiece(start, pieceEnd, false);
            for (size_t i = 0; i < pieceLines.size(); ++i) {
                const auto& line = pieceLines[i];
                if (i == 0 && open && current.width + line.width <= packLimit_) {
                    current.width += line.width;
                    current.height = std::max(current.height, line.height);
                    continue;
                }
                if (open) {
                    add(current);
                    if (full())
                        return;
                }
                current = line;
                open = true;
            }
            start = pieceEnd;
        } while (start < end);
        if (open)
            add(current);
    }

    // A cut at or before `limit` (and after `start`): after a space where there is one in
    // the second half of the piece, else at a character that starts a cluster.
    guint cutBefore(guint start, guint limit) const {
        const std::string& s = text_.utf8;
        for (guint i = limit; i > start + (limit - start) / 2; --i)
            if (s[i - 1] == ' ' || s[i - 1] == '\t')
                return i;
        guint i = limit;
        while (i > start && (isContinuationByte(s[i]) || joinsPrevious(g_utf8_get_char(s.data() + i)) ||
                             (i > 0 && isContinuationByte(s[i - 1]) &&
                              g_utf8_get_char(g_utf8_find_prev_char(s.data(), s.data() + i)) == 0x200D)))
            --i;
        if (i > start)
            return i;
        // One cluster fills the piece: take it whole.
        i = limit;
        while (i < paragraphEnd_ &&
               (isContinuationByte(s[i]) || joinsPrevious(g_utf8_get_char(s.data() + i))))
            ++i;
        return i;
    }

    // The direction of the paragraph's first strong character, as pango finds it.
    PangoDirection paragraphDirection() const {
        const char* c = text_.utf8.data() + paragraphStart_;
        const char* end = text_.utf8.data() + paragraphEnd_;
        for (; c < end; c = g_utf8_next_char(c)) {
            UCharDirection direction = u_charDirection(static_cast<UChar32>(g_utf8_get_char(c)));
            if (direction == U_LEFT_TO_RIGHT)
                return PANGO_DIRECTION_LTR;
            if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC)
                return PANGO_DIRECTION_RTL;
        }
        return PANGO_DIRECTION_NEUTRAL;
    }

    std::vector<PieceLine> layOutPiece(guint from, guint to, bool wrapped) {
        setPiece(layout_, text_, from, to, firstRun_);
        int remaining = lineCap_ > 0 ? lineCap_ - static_cast<int>(lines_.size()) : 0;
        setWrapping(layout_, options_, wrapped, remaining);
        // A paragraph laid out in pieces keeps its own direction in each, which a piece's
        // text alone may not show.
        if (from == paragraphStart_ && to == paragraphEnd_) {
            pango_layout_set_auto_dir(layout_, TRUE);
            pango_context_set_base_dir(context(), PANGO_DIRECTION_WEAK_LTR);
        } else {
            if (!paragraphDirectionKnown_) {
                direction_ = paragraphDirection();
                paragraphDirectionKnown_ = true;
            }
            pango_layout_set_auto_dir(layout_, FALSE);
            pango_context_set_base_dir(
                context(), direction_ == PANGO_DIRECTION_RTL ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
        }
        pango_layout_context_changed(layout_);

        std::vector<PieceLine> pieceLines;
        PangoLayoutIter* iter = pango_layout_get_iter(layout_);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            pieceLines.push_back({from + static_cast<guint>(line->start_index),
                                  static_cast<CGFloat>(logical.x) / PANGO_SCALE,
                                  static_cast<CGFloat>(logical.width) / PANGO_SCALE,
                                  static_cast<CGFloat>(logical.height) / PANGO_SCALE});
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        return pieceLines;
    }

    void add(const PieceLine& line) {
        if (full())
            return;
        TextLayout::LineFragment fragment;
        // The UTF-16 index where the line's bytes start (a surrogate pair's first unit).
        // Lines come in order, so the index only moves on.
        const auto& offsets = text_.byteOffsets;
        while (lineIndex_ + 1 < offsets.size() && offsets[lineIndex_] < line.start) ++lineIndex_;
        fragment.characterRange.location = lineIndex_;
        fragment.usedRect = CGRectMake(line.x, nextTop_, line.width, line.height);
        nextTop_ += line.height + text_.lineSpacing;
        lines_.push_back(fragment);
    }

    // A line's characters run up to where the next line starts.
    void finishRanges() {
        size_t length = text_.byteOffsets.size() - 1;
        for (size_t i = 0; i < lines_.size(); ++i) {
            size_t end = i + 1 < lines_.size() ? lines_[i + 1].characterRange.location : length;
            lines_[i].characterRange.length = end - lines_[i].characterRange.location;
        }
    }

    PreparedText text_;
    const TextLayout::Options& options_;
    const int lineCap_;
    bool bounded_ = false;
    CGFloat packLimit_ = INFINITY;
    guint largestPiece_ = kPieceBytes;
    guint firstPiece_ = kPieceBytes;
    PangoLayout* layout_ = nullptr;
    size_t firstRun_ = 0;
    guint paragraphStart_ = 0;
    bool paragraphDirectionKnown_ = false;
    PangoDirection direction_ = PANGO_DIRECTION_NEUTRAL;
    guint paragraphEnd_ = 0;
    CGFloat nextTop_ = 0;
    size_t lineIndex_ = 0;
    std::vector<TextLayout::LineFragment> lines_;
};

}  // namespace

std::vector<TextLayout::LineFragment> layOutLines(const NSAttributedString& text,
                                                  const TextLayout::Options& options, int lineCap) {
    if (text.length() == 0)
        return {};
    return LineWalk(text, options, lineCap).run();
}

}  // namespace uikit_text
