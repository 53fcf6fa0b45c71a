#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIButton.h"

// The editor's bottom bar: a leading button that closes the editor without a result and a
// trailing one that produces the photo. Apps restyle them through the toolbar-item hook.
class EDKToolbarItem : public NSObject {
public:
    static std::shared_ptr<EDKToolbarItem> create();

    const std::shared_ptr<UIButton>& leadingButton() const { return leadingButton_; }
    const std::shared_ptr<UIButton>& trailingButton() const { return trailingButton_; }

private:
    friend struct CreateAccess;
    EDKToolbarItem() = default;
    std::shared_ptr<UIButton> leadingButton_;
    std::shared_ptr<UIButton> trailingButton_;
};

using EDKToolbarItemPtr = std::shared_ptr<EDKToolbarItem>;

// Process-wide: every toolbar item an editor makes passes through the hook, which answers
// the item to show (the one it got, or another). An empty hook shows the kit's own.
using EDKToolbarItemHook = std::function<EDKToolbarItemPtr(const EDKToolbarItemPtr& item)>;
void EDKSetToolbarItemHook(EDKToolbarItemHook hook);
EDKToolbarItemPtr EDKApplyToolbarItemHook(const EDKToolbarItemPtr& item);
