#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UITextInputView.h"

// A multi-line text input; as to the keyboard it behaves as UITextField (see UITextInputView).
class UITextView : public UITextInputView {
public:
    static std::shared_ptr<UITextView> create(CGRect frame = CGRectZero);

protected:
    friend struct CreateAccess;
    UITextView() = default;
};

using UITextViewPtr = std::shared_ptr<UITextView>;
