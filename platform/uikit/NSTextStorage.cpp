/*
 * Reports an edit to the handler at once, or notes it while editing is open and reports once when
 * the outermost pair closes.
 */
#include "platform/uikit/NSTextStorage.h"

void NSTextStorage::endEditing() {
    // An endEditing without a matching beginEditing leaves the depth at zero.
    if (editingDepth_ > 0 && --editingDepth_ == 0 && pendingEdit_) {
        processEditing();
    }
}

void NSTextStorage::edited(NSRange, long) {
    if (editingDepth_ > 0) {
        pendingEdit_ = true;
        return;
    }
    processEditing();
}

void NSTextStorage::processEditing() {
    pendingEdit_ = false;
    ++editCount_;
    if (processEditing_) {
        processEditing_(*this);
    }
}
