/*
 * Looks views up in a two-level map, parent id first and component id second, and has the creator
 * make one when the lookup yields no live view. Lookup and storing both reach the inner table
 * through componentsForParentId, so even a failed lookup leaves an empty table for that parent.
 * Since the map holds weak pointers, the caller must keep the returned view, or a later request
 * for the same id makes another. Clearing a parent or the whole store drops entries and releases
 * no view.
 */
#include "navigation/core/CVXReactComponentRegistry.h"

#include "navigation/core/CVXComponentViewCreator.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/options/CVXComponentOptions.h"

std::shared_ptr<CVXReactView> CVXReactComponentRegistry::createComponentIfNotExists(
    const CVXComponentOptions& component, const std::string& parentComponentId,
    CVXComponentType componentType, std::function<void()> readyBlock) {
    const std::string componentId = component.componentId->get();
    if (auto existing = findComponent(componentId, parentComponentId)) {
        // Made earlier but perhaps not shown yet: the caller waits for its content as it
        // would have for a view made now.
        existing->performWhenReady(std::move(readyBlock));
        return existing;
    }
    auto view =
        creator_->createRootView(component.name->get(), componentId, componentType, std::move(readyBlock));
    storeComponent(view, componentId, parentComponentId);
    return view;
}

std::shared_ptr<CVXReactView> CVXReactComponentRegistry::findComponent(const std::string& componentId,
                                                                       const std::string& parentComponentId) {
    auto& table = componentsForParentId(parentComponentId);
    auto entry = table.find(componentId);
    // An expired entry locks to null just as a missing one gives null, so
    // createComponentIfNotExists makes a new view and storeComponent overwrites the dead entry.
    return entry == table.end() ? nullptr : entry->second.lock();
}

void CVXReactComponentRegistry::storeComponent(const std::shared_ptr<CVXReactView>& component,
                                               const std::string& componentId,
                                               const std::string& parentComponentId) {
    componentsForParentId(parentComponentId)[componentId] = component;
}

CVXReactComponentRegistry::ComponentTable& CVXReactComponentRegistry::componentsForParentId(
    const std::string& parentComponentId) {
    return componentStore_[parentComponentId];
}

void CVXReactComponentRegistry::clearComponentsForParentId(const std::string& parentComponentId) {
    componentStore_.erase(parentComponentId);
}

void CVXReactComponentRegistry::removeComponent(const std::string& parentComponentId) {
    componentStore_.erase(parentComponentId);
}

void CVXReactComponentRegistry::removeChildComponent(const std::string& componentId) {
    for (auto& [parent, table] : componentStore_) {
        auto entry = table.find(componentId);
        // Dead entries are passed over: with "b" expired under "p1" and live under "p2", the "p2"
        // entry is erased.
        if (entry != table.end() && !entry->second.expired()) {
            table.erase(entry);
            return;
        }
    }
}

void CVXReactComponentRegistry::clear() {
    componentStore_.clear();
}
