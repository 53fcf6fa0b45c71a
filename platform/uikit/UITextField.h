/*
 * Declares the single-line input, which adds only creation to what UITextInputView provides.
 */
#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UITextInputView.h"

// A single-line text input (see UITextInputView).
class UITextField : public UITextInputView {
public:
    static std::shared_ptr<UITextField> create(CGRect frame = CGRectZero);

protected:
    friend struct CreateAccess;
    // Protected, so outside code has to use create().
    UITextField() = default;
};

using UITextFieldPtr = std::shared_ptr<UITextField>;
