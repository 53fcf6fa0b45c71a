/*
 * Maps component ids to lists of adopters, since several may share an id. add() and remove() keep
 * the lists, and onlyControllerWithId() answers just when a list has one entry whose owner is
 * alive and whose adopter still reports that id.
 */
#include "navigation/core/CVXComponentIndex.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "navigation/core/CVXLayoutProtocol.h"

namespace CVXComponentIndex {

namespace {

struct Entry {
    const CVXLayoutProtocol* adopter;
    UIViewController* controller;
    // Expired while the controller is being destroyed (its entry goes at the end of that).
    std::weak_ptr<NSObject> owner;
};

std::unordered_map<std::string, std::vector<Entry>>& entries() {
    // Never deleted, so adopters destroyed during process exit can still remove themselves.
    static auto* byId = new std::unordered_map<std::string, std::vector<Entry>>;
    return *byId;
}

}  // namespace

void add(const std::string& componentId, CVXLayoutProtocol& adopter) {
    UIViewController& controller = adopter.viewController();
    entries()[componentId].push_back({&adopter, &controller, controller.weak_from_this()});
}

void remove(const std::string& componentId, const CVXLayoutProtocol& adopter) {
    auto found = entries().find(componentId);
    if (found == entries().end())
        return;
    // Matched by address, so another adopter with the same id keeps its entry.
    std::erase_if(found->second, [&](const Entry& entry) { return entry.adopter == &adopter; });
    if (found->second.empty())
        entries().erase(found);
}

UIViewControllerPtr onlyControllerWithId(const std::string& componentId) {
    auto found = entries().find(componentId);
    if (found == entries().end() || found->second.size() != 1)
        return nullptr;
    const Entry& entry = found->second.front();
    auto owner = entry.owner.lock();
    if (!owner || entry.adopter->componentId() != componentId)
        return nullptr;
    // Shares the owner's reference count while pointing at the controller, so the result keeps the
    // whole object alive.
    return UIViewControllerPtr(std::move(owner), entry.controller);
}

}  // namespace CVXComponentIndex
