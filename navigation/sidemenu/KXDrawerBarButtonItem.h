#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIBarButtonItem.h"

class UIImage;

// A bar button that opens a drawer: three white rounded bars on a 26-point square. The
// action decides which side opens. Main thread only.
class KXDrawerBarButtonItem : public UIBarButtonItem {
public:
    static constexpr double kMenuImageSize = 26;

    static std::shared_ptr<KXDrawerBarButtonItem> create(Action action);
    // The bars, drawn at the screen's scale.
    static std::shared_ptr<UIImage> drawerButtonImage();

protected:
    friend struct CreateAccess;
    KXDrawerBarButtonItem() = default;
};
