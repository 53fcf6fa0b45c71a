#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

enum class UIScrollEdgeEffectStyle : int { Automatic = 0, Soft = 1, Hard = 2 };

// How a scroll view's content fades where it scrolls under a bar at one edge (platform
// version 26 and later).
class UIScrollEdgeEffect : public NSObject {
public:
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    UIScrollEdgeEffectStyle style() const { return style_; }
    void setStyle(UIScrollEdgeEffectStyle style) { style_ = style; }

private:
    bool hidden_ = false;
    UIScrollEdgeEffectStyle style_ = UIScrollEdgeEffectStyle::Automatic;
};
