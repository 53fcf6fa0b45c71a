#pragma once

#include <cstddef>
#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CGGeometry.h"

class UIView;

// The geometry of a shared-element pair in window coordinates, measured once when it is
// made. Sizes of zero (an element or a superview not laid out yet) give zero rectangles,
// never infinite or NaN ones.
class CVXViewLocation : public NSObject {
public:
    CVXViewLocation(const std::shared_ptr<UIView>& fromElement, const std::shared_ptr<UIView>& toElement);

    double fromAngle = 0, toAngle = 0;
    double fromCornerRadius = 0, toCornerRadius = 0;
    // The outgoing element's place among its superview's subviews.
    size_t index = 0;
    CGPoint fromCenter, toCenter;
    CGRect fromFrame, toFrame;
    // Origin (0, 0), the size of the bounds in window coordinates.
    CGRect fromBounds, toBounds;
    // What of the element shows through a clipping superview.
    CGRect fromPath, toPath;
    CATransform3D fromTransform, toTransform;

    static CGRect convertViewFrame(const UIView& view);
    static CGRect convertViewBounds(const UIView& view);
    static CGPoint convertViewCenter(const UIView& view);
    static CATransform3D getTransform(const UIView& view);
    static double getViewAngle(const UIView& view);
    // The layer's corner radius when it clips, else that of a superview it fills exactly.
    static double getClippedCornerRadius(const UIView& view);
    static CGRect resolveViewPath(const UIView& view, const std::shared_ptr<UIView>& superview);
};
