#pragma once

#include <memory>

#include "navigation/core/CVXComponentViewCreator.h"
#include "platform/foundation/NSObject.h"

class CVXEventEmitter;
class RCTHost;

// Makes hosted views on surfaces of the runtime host: the class of the kind, the
// component id as the only initial property, width and height exact.
class CVXReactRootViewCreator : public NSObject, public CVXComponentViewCreator {
public:
    CVXReactRootViewCreator(std::shared_ptr<RCTHost> host, std::shared_ptr<CVXEventEmitter> eventEmitter)
        : host_(std::move(host)), eventEmitter_(std::move(eventEmitter)) {}

    // Raises "MissingViewId" for an empty id.
    std::shared_ptr<CVXReactView> createRootView(const std::string& moduleName, const std::string& rootViewId,
                                                 CVXComponentType type,
                                                 std::function<void()> readyBlock) override;
    static void verifyRootViewId(const std::string& rootViewId);

    const std::shared_ptr<RCTHost>& host() const { return host_; }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }

private:
    std::shared_ptr<RCTHost> host_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
};
