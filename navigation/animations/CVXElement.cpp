/*
 * Registers the component under kName and answers each view request with a newly created
 * container.
 */
#include "navigation/animations/CVXElement.h"

std::shared_ptr<CVXElementView> CVXElementView::create() {
    return createShared<CVXElementView>();
}

void CVXElement::registerModule() {
    RCTRegisterViewManager<CVXElement>(kName);
}

std::shared_ptr<UIView> CVXElement::view() {
    return CVXElementView::create();
}
