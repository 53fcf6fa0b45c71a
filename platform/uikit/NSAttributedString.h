#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/NSRange.h"
#include "platform/uikit/NSStringAttributes.h"

class NSMutableAttributedString;

// How boundingRectWithSize lays text out: with UsesLineFragmentOrigin the text wraps to
// the given width over several lines; without it, it is measured as one line.
using NSStringDrawingOptions = unsigned;
inline constexpr NSStringDrawingOptions NSStringDrawingUsesLineFragmentOrigin = 1 << 0;
inline constexpr NSStringDrawingOptions NSStringDrawingUsesFontLeading = 1 << 1;
inline constexpr NSStringDrawingOptions NSStringDrawingTruncatesLastVisibleLine = 1 << 5;

// Text with attributes over ranges. Indices and ranges count UTF-16 code units; the text
// goes in and out as UTF-8.
class NSAttributedString : public NSObject {
public:
    NSAttributedString() = default;
    explicit NSAttributedString(const std::string& text, const NSStringAttributes& attributes = {});

    std::string string() const;
    const std::u16string& utf16String() const { return text_; }
    size_t length() const { return text_.size(); }

    // Raises NSRangeException for an index at or past the end.
    NSStringAttributes attributesAtIndex(size_t index, NSRange* effectiveRange = nullptr) const;
    id attribute(const NSAttributedStringKey& key, size_t index, NSRange* effectiveRange = nullptr) const;
    template <class T>
    std::shared_ptr<T> attribute(const NSAttributedStringKey& key, size_t index) const {
        return std::dynamic_pointer_cast<T>(attribute(key, index));
    }

    // Calls the block for each run of equal attributes within the range, in order.
    using AttributesBlock = std::function<void(const NSStringAttributes&, NSRange, bool* stop)>;
    void enumerateAttributesInRange(NSRange range, const AttributesBlock& block) const;
    using AttributeBlock = std::function<void(const id& value, NSRange, bool* stop)>;
    void enumerateAttribute(const NSAttributedStringKey& key, NSRange range,
                            const AttributeBlock& block) const;

    std::shared_ptr<NSAttributedString> attributedSubstringFromRange(NSRange range) const;
    std::shared_ptr<NSAttributedString> copy() const;
    std::shared_ptr<NSMutableAttributedString> mutableCopy() const;

    bool isEqualToAttributedString(const NSAttributedString& other) const;

    // Measured with the fonts of the runs (12-point system font where a run has none).
    CGSize size() const;
    CGRect boundingRectWithSize(CGSize size, NSStringDrawingOptions options) const;

    std::string description() const override;

    // The runs of equal attributes, in order; their lengths add up to the length.
    struct Run {
        size_t length = 0;
        NSStringAttributes attributes;
    };
    const std::vector<Run>& runs() const { return runs_; }

protected:
    void checkRange(NSRange range) const;
    // Makes a run boundary at the index; answers the index of the run that starts there.
    size_t splitAt(size_t index);
    // Merges neighbouring runs with equal attributes.
    void coalesce();
    void assign(std::u16string text, std::vector<Run> runs);

    std::u16string text_;
    std::vector<Run> runs_;
};

using NSAttributedStringPtr = std::shared_ptr<NSAttributedString>;

// UTF-8 and UTF-16 conversions of the texts above (invalid input is replaced, not dropped).
std::u16string NSStringToUTF16(const std::string& text);
std::string NSStringFromUTF16(const std::u16string& text);
