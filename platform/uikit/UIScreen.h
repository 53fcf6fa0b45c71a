#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UITraitCollection.h"

// The device's screen: its size and scale are the platform settings in force.
class UIScreen : public NSObject {
public:
    static std::shared_ptr<UIScreen> mainScreen();

    // (0, 0, screenWidth, screenHeight) of the platform settings, read at each call.
    CGRect bounds() const;
    CGRect nativeBounds() const;
    CGFloat scale() const;
    CGFloat nativeScale() const { return scale(); }
    UITraitCollection traitCollection() const;
};
