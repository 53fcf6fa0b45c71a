/*
 * Stores text as UTF-16 beside a list of attribute runs that hold only lengths; a run's position
 * is the sum of the lengths before it. Lookups and enumerations walk that list from the start, and
 * substrings and copies build new run lists from it. splitAt and coalesce are the editing pair:
 * one cuts a run at an index, the other merges equal neighbours again. The lengths must keep
 * adding up to the text's length, since every position is derived from them.
 */
#include "platform/uikit/NSAttributedString.h"

#include <glib.h>

#include "platform/foundation/NSException.h"
#include "platform/uikit/NSMutableAttributedString.h"
#include "platform/uikit/TextLayout.h"

std::u16string NSStringToUTF16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        gunichar c = g_utf8_get_char_validated(p, end - p);
        // GLib answers -1 for an invalid sequence and -2 for one cut off by the end. Either way a
        // single byte becomes U+FFFD and decoding resumes at the next byte, so one broken sequence
        // can give several replacements.
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        if (c >= 0x10000) {
            // Code points past the 16-bit range become a surrogate pair. U+1F600 leaves 0xF600,
            // whose upper bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        p = g_utf8_next_char(p);
    }
    return out;
}

std::string NSStringFromUTF16(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        gunichar c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Joins the pair again: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i skips the low half, which would otherwise be read as a lone
            // surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate
        }
        char buffer[8];
        int n = g_unichar_to_utf8(c, buffer);
        out.append(buffer, n);
    }
    return out;
}

NSAttributedString::NSAttributedString(const std::string& text, const NSStringAttributes& attributes)
    : text_(NSStringToUTF16(text)) {
    // Empty text gets no run at all, so its attributes are not kept and no run of length zero
    // arises.
    if (!text_.empty()) {
        runs_.push_back({text_.size(), attributes});
    }
}

std::string NSAttributedString::string() const {
    return NSStringFromUTF16(text_);
}

void NSAttributedString::checkRange(NSRange range) const {
    // Compares by subtraction because location + length could wrap around for a huge length. The
    // first test keeps the subtraction from going below zero. An empty range at the very end
    // passes.
    if (range.location > text_.size() || range.length > text_.size() - range.location) {
        NSException::raise(NSRangeException, "Range " + NSStringFromRange(range) +
                                                 " out of bounds; string length " +
                                                 std::to_string(text_.size()));
    }
}

NSStringAttributes NSAttributedString::attributesAtIndex(size_t index, NSRange* effectiveRange) const {
    if (index >= text_.size()) {
        NSException::raise(NSRangeException, "Index " + std::to_string(index) +
                                                 " out of bounds; string length " +
                                                 std::to_string(text_.size()));
    }
    size_t start = 0;
    for (const auto& run : runs_) {
        // With runs of 3 and 4 units, index 3 fails the first test (3 < 3) and falls in the second
        // run, whose effective range is {3, 4}.
        if (index < start + run.length) {
            if (effectiveRange) {
                *effectiveRange = {start, run.length};
            }
            return run.attributes;
        }
        start += run.length;
    }
    return {};
}

id NSAttributedString::attribute(const NSAttributedStringKey& key, size_t index,
                                 NSRange* effectiveRange) const {
    NSRange runRange;
    id value = attributesAtIndex(index, &runRange).objectForKey(key);
    if (effectiveRange) {
        // Widen to the neighbouring runs that carry the same value.
        size_t start = runRange.location, end = NSMaxRange(runRange);
        // Each step jumps a whole run, using the range that attributesAtIndex reports. Values are
        // compared as ids, not with isEqual. If runs {0, 2} and {2, 3} share the value and the
        // next run does not, index 3 answers {0, 5}.
        while (start > 0) {
            NSRange before;
            if (attributesAtIndex(start - 1, &before).objectForKey(key) != value)
                break;
            start = before.location;
        }
        while (end < text_.size()) {
            NSRange after;
            if (attributesAtIndex(end, &after).objectForKey(key) != value)
                break;
            end = NSMaxRange(after);
        }
        *effectiveRange = {start, end - start};
    }
    return value;
}

void NSAttributedString::enumerateAttributesInRange(NSRange range, const AttributesBlock& block) const {
    checkRange(range);
    size_t start = 0;
    bool stop = false;
    for (const auto& run : runs_) {
        size_t runEnd = start + run.length;
        // Clips the run to the range; runs outside it leave from >= to and are skipped. For runs
        // of 3 and 4 units and the range {2, 3}, the block gets {2, 1} and then {3, 2}.
        size_t from = std::max(start, range.location);
        size_t to = std::min(runEnd, NSMaxRange(range));
        if (from < to) {
            block(run.attributes, {from, to - from}, &stop);
            if (stop)
                return;
        }
        start = runEnd;
    }
}

void NSAttributedString::enumerateAttribute(const NSAttributedStringKey& key, NSRange range,
                                            const AttributeBlock& block) const {
    checkRange(range);
    // Neighbouring runs with the same value for the key are reported as one.
    bool have = false;
    id current;
    NSRange currentRange{};
    bool stop = false;
    enumerateAttributesInRange(range, [&](const NSStringAttributes& attributes, NSRange r, bool* innerStop) {
        id value = attributes.objectForKey(key);
        // A stretch is held back while the value stays the same, since the next run may still
        // lengthen it. Stretches without the key are reported too.
        if (have && value == current) {
            currentRange.length += r.length;
            return;
        }
        if (have) {
            // Reports the finished stretch, not the run just reached. A stop must be passed on to
            // the outer enumeration, or it would go on to later runs.
            block(current, currentRange, &stop);
            if (stop) {
                *innerStop = true;
                return;
            }
        }
        have = true;
        current = value;
        currentRange = r;
    });
    // The last stretch has no following run to trigger its report, so it goes out here. An empty
    // range never sets have and reports nothing.
    if (have && !stop) {
        block(current, currentRange, &stop);
    }
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(NSRange range) const {
    checkRange(range);
    auto sub = std::make_shared<NSAttributedString>();
    std::vector<Run> runs;
    enumerateAttributesInRange(range, [&](const NSStringAttributes& attributes, NSRange r, bool*) {
        runs.push_back({r.length, attributes});
    });
    // The enumerated runs are already clipped, so their lengths add up to range.length as assign
    // needs.
    sub->assign(text_.substr(range.location, range.length), std::move(runs));
    return sub;
}

std::shared_ptr<NSAttributedString> NSAttributedString::copy() const {
    auto copy = std::make_shared<NSAttributedString>();
    copy->assign(text_, runs_);
    return copy;
}

std::shared_ptr<NSMutableAttributedString> NSAttributedString::mutableCopy() const {
    auto copy = std::make_shared<NSMutableAttributedString>();
    copy->setAttributedString(*this);
    return copy;
}

bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const {
    // Runs are compared pairwise, so equal attributes divided into different runs would count as
    // unequal. This relies on equal neighbours having been merged by coalesce.
    if (text_ != other.text_ || runs_.size() != other.runs_.size()) {
        return false;
    }
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].length != other.runs_[i].length ||
            !runs_[i].attributes.isEqual(other.runs_[i].attributes)) {
            return false;
        }
    }
    return true;
}

CGSize NSAttributedString::size() const {
    return TextLayout::measure(*this, {});
}

CGRect NSAttributedString::boundingRectWithSize(CGSize size, NSStringDrawingOptions options) const {
    TextLayout::Options layout;
    // The width limits the layout only with this option, and truncation is considered only along
    // with it; otherwise the text is measured as one line.
    if (options & NSStringDrawingUsesLineFragmentOrigin) {
        layout.width = size.width;
        if (options & NSStringDrawingTruncatesLastVisibleLine) {
            layout.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
        }
    } else {
        layout.numberOfLines = 1;
    }
    CGSize measured = TextLayout::measure(*this, layout);
    return {{0, 0}, measured};
}

std::string NSAttributedString::description() const {
    return string();
}

// Cutting a run of 5 at index 2 leaves 2 and a tail of 3, and answers 1. An existing boundary is
// answered without a cut, and the end of the text gives runs_.size(), which is no valid run. The
// two halves keep equal attributes, so coalesce is needed after the edit.
size_t NSAttributedString::splitAt(size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (start == index) {
            return i;
        }
        if (index < start + runs_[i].length) {
            Run tail{start + runs_[i].length - index, runs_[i].attributes};
            runs_[i].length = index - start;
            runs_.insert(runs_.begin() + static_cast<long>(i) + 1, tail);
            return i + 1;
        }
        start += runs_[i].length;
    }
    return runs_.size();
}

void NSAttributedString::coalesce() {
    std::vector<Run> merged;
    for (auto& run : runs_) {
        // Empty runs go first, so that the runs on either side of one can meet: lengths 3, 0 and 2
        // become a single 5 when the outer two have equal attributes.
        if (run.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes.isEqual(run.attributes)) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

// The run lengths must add up to the text's length; this is not checked here. Callers need not
// merge equal neighbours themselves.
void NSAttributedString::assign(std::u16string text, std::vector<Run> runs) {
    text_ = std::move(text);
    runs_ = std::move(runs);
    coalesce();
}
