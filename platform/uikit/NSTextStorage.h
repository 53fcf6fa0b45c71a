#pragma once

#include <functional>

#include "platform/uikit/NSMutableAttributedString.h"

// The text that a text view shows: an attributed string that tells its owner when it was
// edited. Edits between beginEditing and endEditing are reported once, at the end.
class NSTextStorage : public NSMutableAttributedString {
public:
    using NSMutableAttributedString::NSMutableAttributedString;

    void beginEditing() { ++editingDepth_; }
    void endEditing();

    // Called once per edit, or once per outermost beginEditing/endEditing pair.
    void setProcessEditingHandler(std::function<void(NSTextStorage&)> handler) {
        processEditing_ = std::move(handler);
    }
    // Edits reported so far.
    size_t editCount() const { return editCount_; }

protected:
    void edited(NSRange range, long changeInLength) override;

private:
    void processEditing();

    int editingDepth_ = 0;
    bool pendingEdit_ = false;
    size_t editCount_ = 0;
    std::function<void(NSTextStorage&)> processEditing_;
};
