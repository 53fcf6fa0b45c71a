/*
 * Adds setters that write the base class's protected fields, so the result still serves wherever
 * an NSParagraphStyle is expected.
 */
#pragma once

#include "platform/uikit/NSParagraphStyle.h"

class NSMutableParagraphStyle : public NSParagraphStyle {
public:
    NSMutableParagraphStyle() = default;

    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    void setLineSpacing(CGFloat spacing) { lineSpacing_ = spacing; }
};
