/*
 * Turns insets and offsets into text through CGFloatListDescription, with insets listed as top,
 * left, bottom, right.
 */
#include "platform/uikit/UIGeometry.h"

std::string NSStringFromUIEdgeInsets(const UIEdgeInsets& insets) {
    return CGFloatListDescription({insets.top, insets.left, insets.bottom, insets.right});
}

std::string NSStringFromUIOffset(const UIOffset& offset) {
    return CGFloatListDescription({offset.horizontal, offset.vertical});
}
