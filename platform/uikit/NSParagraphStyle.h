/*
 * Holds the alignment, line break mode and line spacing of a paragraph. The base class offers only
 * getters and mutableCopy, through which a caller gets a separate object to change.
 */
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class NSLineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};

// Declared ahead because mutableCopy returns a type that derives from the class below.
class NSMutableParagraphStyle;

// How a paragraph of text is laid out. Immutable; NSMutableParagraphStyle changes.
class NSParagraphStyle : public NSObject {
public:
    NSParagraphStyle() = default;

    static std::shared_ptr<NSParagraphStyle> defaultParagraphStyle();

    NSTextAlignment alignment() const { return alignment_; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    CGFloat lineSpacing() const { return lineSpacing_; }

    std::shared_ptr<NSMutableParagraphStyle> mutableCopy() const;
    // Compares values, not identity; a field added below has to be added here as well.
    bool isEqual(const NSParagraphStyle& other) const {
        return alignment_ == other.alignment_ && lineBreakMode_ == other.lineBreakMode_ &&
               lineSpacing_ == other.lineSpacing_;
    }

protected:
    // Protected so that NSMutableParagraphStyle can write these fields.
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByWordWrapping;
    CGFloat lineSpacing_ = 0;
};
