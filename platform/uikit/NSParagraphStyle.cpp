/*
 * Supplies the shared default style and makes changeable copies of a style.
 */
#include "platform/uikit/NSParagraphStyle.h"

#include "platform/uikit/NSMutableParagraphStyle.h"

std::shared_ptr<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle() {
    // Made on the first call, which C++ guards against concurrent threads, and then shared by
    // every caller.
    static const auto style = std::make_shared<NSParagraphStyle>();
    return style;
}

std::shared_ptr<NSMutableParagraphStyle> NSParagraphStyle::mutableCopy() const {
    // A field added to the style must be copied here too.
    auto copy = std::make_shared<NSMutableParagraphStyle>();
    copy->setAlignment(alignment_);
    copy->setLineBreakMode(lineBreakMode_);
    copy->setLineSpacing(lineSpacing_);
    return copy;
}
