#include "platform/runtime/RCTComponentViews.h"

#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTViewTree.h"
#include "platform/uikit/UIColor.h"

void RCTComponentViewProtocol::updateProps(const RCTViewNode& node) {
    nativeID_ = node.nativeID;
    zIndex_ = node.zIndex();
    props_ = node.props;
    componentType_ = node.typeName;
    auto* view = dynamic_cast<UIView*>(this);
    if (!view)
        return;
    view->setBackgroundColor(RCTConvert::UIColor(script::valueForKey(node.style, "backgroundColor")
                                                     ? *script::valueForKey(node.style, "backgroundColor")
                                                     : ScriptValue()));
    if (auto opacity = script::numberForKey(node.style, "opacity"))
        view->setAlpha(*opacity);
    if (auto testID = script::stringForKey(node.props, "testID"))
        view->setAccessibilityIdentifier(*testID);
}

std::shared_ptr<RCTViewComponentView> RCTViewComponentView::create() {
    return std::make_shared<RCTViewComponentView>();
}

std::string RCTViewComponentView::dumpDetails() const {
    return nativeID() ? "nativeID=" + *nativeID() : std::string();
}

RCTComponentViewProtocol* RCTComponentViewOf(const std::shared_ptr<UIView>& view) {
    return dynamic_cast<RCTComponentViewProtocol*>(view.get());
}
