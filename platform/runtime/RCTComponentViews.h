#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIView.h"

struct RCTViewNode;

// What every view mounted for a tree node exposes besides its tag (UIView::tag): the
// node's nativeID and z-index, and the props it was made with.
class RCTComponentViewProtocol {
public:
    virtual ~RCTComponentViewProtocol() = default;

    const std::optional<std::string>& nativeID() const { return nativeID_; }
    double zIndex() const { return zIndex_; }
    const ScriptValue& props() const { return props_; }
    const std::string& componentType() const { return componentType_; }

    // Applies a node's props; overrides call the base first.
    virtual void updateProps(const RCTViewNode& node);
    // After the frame was set from the laid-out node (scroll views take their content size).
    virtual void updateLayout(const RCTViewNode& node) {}

private:
    std::optional<std::string> nativeID_;
    double zIndex_ = 0;
    ScriptValue props_ = ScriptValue::object();
    std::string componentType_;
};

// The view of "view" nodes and of a surface's root.
class RCTViewComponentView : public UIView, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTViewComponentView> create();
    std::string dumpDetails() const override;
};

// The component-view interface of a mounted view, if it has one.
RCTComponentViewProtocol* RCTComponentViewOf(const std::shared_ptr<UIView>& view);
