#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

// A geometry value boxed as an object, for code that passes values of any kind (a view's
// animated key path). Only rectangles are boxed so far.
class NSValue : public NSObject {
public:
    static std::shared_ptr<NSValue> valueWithCGRect(CGRect rect);
    CGRect CGRectValue() const { return rect_; }

    std::string description() const override;

private:
    friend struct CreateAccess;
    explicit NSValue(CGRect rect) : rect_(rect) {}

    CGRect rect_;
};
