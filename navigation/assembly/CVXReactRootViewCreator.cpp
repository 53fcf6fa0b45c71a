/*
 * Creates the root view for a component: checks the id, wraps it in the initial properties, and
 * picks the view class by component type. The host, event emitter, measure mode and ready block
 * are passed alike whatever the class.
 */
#include "navigation/assembly/CVXReactRootViewCreator.h"

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/topbar/CVXReactButtonView.h"
#include "navigation/topbar/CVXReactTitleView.h"
#include "platform/foundation/NSException.h"
#include "platform/runtime/RCTHost.h"

// Raises on an empty id, before createRootView() has made anything. Emptiness is the one thing
// tested; the id's form and uniqueness are not.
void CVXReactRootViewCreator::verifyRootViewId(const std::string& rootViewId) {
    if (rootViewId.empty())
        NSException::raise("MissingViewId", "Missing view id");
}

std::shared_ptr<CVXReactView> CVXReactRootViewCreator::createRootView(const std::string& moduleName,
                                                                      const std::string& rootViewId,
                                                                      CVXComponentType type,
                                                                      std::function<void()> readyBlock) {
    verifyRootViewId(rootViewId);
    // This is how the component learns its id; no other property is passed.
    const ScriptValue properties = {{"componentId", rootViewId}};
    // Both dimensions are exact, so the surface fills the size it is given instead of being
    // measured from its content, for titles and buttons too.
    const RCTSurfaceSizeMeasureMode mode =
        RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact;
    switch (type) {
        case CVXComponentTypeTitle:
            return CVXReactView::create<CVXReactTitleView>(host_, moduleName, properties, eventEmitter_, mode,
                                                           std::move(readyBlock));
        case CVXComponentTypeButton:
            return CVXReactView::create<CVXReactButtonView>(host_, moduleName, properties, eventEmitter_,
                                                            mode, std::move(readyBlock));
        case CVXComponentTypeBackground:
            return CVXReactView::create<CVXReactBackgroundView>(host_, moduleName, properties, eventEmitter_,
                                                                mode, std::move(readyBlock));
        // A type without a case of its own, including one added to the enum later, gets the plain
        // component view and no error.
        default:
            return CVXReactView::create<CVXComponentRootView>(host_, moduleName, properties, eventEmitter_,
                                                              mode, std::move(readyBlock));
    }
}
