#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "navigation/core/CVXComponentProtocol.h"
#include "platform/foundation/NSObject.h"

class CVXComponentOptions;
class CVXComponentViewCreator;
class CVXReactView;

// The bar components (titles, buttons, bar backgrounds) of each screen or stack, so that
// one component id has one hosted view per parent however often a bar is rebuilt. The
// registry never keeps a view alive: its owner (a bar item, a title or background
// holder) does, and a released view's entry reads as missing. Main thread.
class CVXReactComponentRegistry : public NSObject {
public:
    using ComponentTable = std::map<std::string, std::weak_ptr<CVXReactView>>;

    explicit CVXReactComponentRegistry(std::shared_ptr<CVXComponentViewCreator> creator)
        : creator_(std::move(creator)) {}

    // The live view of the component's id under the parent, running `readyBlock` once its
    // content has appeared (at once if it already has); else a new view from the creator (with the
    // component's name, its id and `readyBlock`), stored. Component options without a name or id raise.
    std::shared_ptr<CVXReactView> createComponentIfNotExists(const CVXComponentOptions& component,
                                                             const std::string& parentComponentId,
                                                             CVXComponentType componentType,
                                                             std::function<void()> readyBlock);
    std::shared_ptr<CVXReactView> findComponent(const std::string& componentId,
                                                const std::string& parentComponentId);
    void storeComponent(const std::shared_ptr<CVXReactView>& component, const std::string& componentId,
                        const std::string& parentComponentId);
    // The parent's table, made empty when missing.
    ComponentTable& componentsForParentId(const std::string& parentComponentId);
    void clearComponentsForParentId(const std::string& parentComponentId);
    void removeComponent(const std::string& parentComponentId);
    // Removes the id from the first parent whose entry for it is a live view.
    void removeChildComponent(const std::string& componentId);
    void clear();

    const std::shared_ptr<CVXComponentViewCreator>& creator() const { return creator_; }

private:
    std::shared_ptr<CVXComponentViewCreator> creator_;
    std::map<std::string, ComponentTable> componentStore_;
};
