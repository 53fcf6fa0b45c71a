#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

enum class UIEventType { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3 };

// A touch event as the synthetic gesture driver delivers it to hit testing.
class UIEvent : public NSObject {
public:
    explicit UIEvent(UIEventType type = UIEventType::Touches, double timestamp = 0)
        : type_(type), timestamp_(timestamp) {}

    UIEventType type() const { return type_; }
    double timestamp() const { return timestamp_; }

private:
    UIEventType type_;
    double timestamp_;
};

using UIEventPtr = std::shared_ptr<UIEvent>;
