#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"

// Draws a bar button's icon on a rounded background.
class CVXIconDrawer : public NSObject {
public:
    // An image of `size` at the icon's scale: the background colour (when given) filling a
    // rectangle rounded by `cornerRadius`, the icon centred at its own size on top, drawn
    // as a shape in `imageColor` when given, else in its own colours. With a background
    // the result always draws in its own colours; without one the background stays
    // transparent.
    std::shared_ptr<UIImage> draw(const std::shared_ptr<UIImage>& image, const UIColorPtr& imageColor,
                                  const UIColorPtr& backgroundColor, CGSize size, CGFloat cornerRadius) const;
};
