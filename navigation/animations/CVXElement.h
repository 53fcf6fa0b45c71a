#pragma once

#include <memory>

#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIView.h"

// The view of the scripts' "CVXElement" nodes: a plain container. Transitions find
// their elements by native id, never through these views.
class CVXElementView : public UIView {
public:
    static std::shared_ptr<CVXElementView> create();

protected:
    friend struct CreateAccess;
    CVXElementView() = default;
};

// Serves the "CVXElement" component, whose props "elementId" and "resizeMode" are
// accepted and change nothing.
class CVXElement : public RCTViewManager {
public:
    static constexpr const char* kName = "CVXElement";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
};
