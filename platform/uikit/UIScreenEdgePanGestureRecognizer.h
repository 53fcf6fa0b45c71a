#pragma once

#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UIPanGestureRecognizer.h"

// A pan that only begins when the touch went down within 20 points of one of its edges
// of the window (the root of the touched view's tree).
class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
public:
    using UIPanGestureRecognizer::UIPanGestureRecognizer;

    UIRectEdge edges() const { return edges_; }
    void setEdges(UIRectEdge edges) { edges_ = edges; }

    void touchesBegan(const std::vector<UITouchPtr>& touches, const UIEventPtr& event) override;

private:
    UIRectEdge edges_ = UIRectEdgeNone;
};
