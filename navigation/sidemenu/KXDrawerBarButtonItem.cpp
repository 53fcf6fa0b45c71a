/*
 * Builds a bar button whose icon is drawn in code: create() makes the item, then passes the image
 * from drawerButtonImage() and the caller's action to the base initialiser.
 */
#include "navigation/sidemenu/KXDrawerBarButtonItem.h"

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImage.h"

namespace {

constexpr double kMenuBarLeft = 5;
constexpr double kMenuBarWidth = 16;
constexpr double kMenuBarHeight = 2;
// Bars 2 high at these tops span 7 to 19, leaving 7 points above and below in the 26-point square;
// left 5 and width 16 leave 5 on each side.
constexpr double kMenuBarTops[] = {7, 12, 17};

}  // namespace

std::shared_ptr<KXDrawerBarButtonItem> KXDrawerBarButtonItem::create(Action action) {
    auto item = createShared<KXDrawerBarButtonItem>();
    item->initWithImage(drawerButtonImage(), UIBarButtonItemStyle::Plain, std::move(action));
    return item;
}

std::shared_ptr<UIImage> KXDrawerBarButtonItem::drawerButtonImage() {
    UIGraphicsImageRenderer renderer(CGSizeMake(kMenuImageSize, kMenuImageSize));
    return renderer.imageWithActions([](CGContext& context) {
        context.setFillColor(UIColor::whiteColor()->CGColor());
        for (double top : kMenuBarTops)
            context.addRoundedRect(CGRectMake(kMenuBarLeft, top, kMenuBarWidth, kMenuBarHeight),
                                   kMenuBarHeight / 2);
        context.fillPath();
    });
}
