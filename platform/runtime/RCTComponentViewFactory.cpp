/*
 * Looks up component views by type name in a provider that the application sets and that is held
 * only weakly. Each lookup asks the provider for its map again, so a changed map counts at once
 * and a provider that is gone offers nothing.
 */
#include "platform/runtime/RCTComponentViewFactory.h"

#include "platform/runtime/RCTViewManager.h"

#include "platform/uikit/UIView.h"

RCTComponentViewFactory& RCTComponentViewFactory::currentComponentViewFactory() {
    static auto* factory = new RCTComponentViewFactory;
    return *factory;
}

void RCTComponentViewFactory::setThirdPartyComponentsProvider(
    std::weak_ptr<RCTComponentViewFactoryComponentProvider> provider) {
    std::lock_guard lock(mutex_);
    provider_ = std::move(provider);
}

std::shared_ptr<RCTComponentViewFactoryComponentProvider>
RCTComponentViewFactory::thirdPartyComponentsProvider() const {
    std::lock_guard lock(mutex_);
    return provider_.lock();
}

bool RCTComponentViewFactory::hasComponent(const std::string& name) const {
    if (RCTViewManagerModuleNameForComponent(name))
        return true;
    // The mutex is already released when the provider is called, so a provider may call back into
    // the factory without a deadlock.
    auto provider = thirdPartyComponentsProvider();
    if (!provider)
        return false;
    auto components = provider->thirdPartyFabricComponents();
    return components.count(name) > 0;
}

std::shared_ptr<UIView> RCTComponentViewFactory::createView(const std::string& name) const {
    auto provider = thirdPartyComponentsProvider();
    if (!provider)
        return nullptr;
    auto components = provider->thirdPartyFabricComponents();
    auto found = components.find(name);
    // An entry without a maker answers nil like an unknown name; calling an empty function would
    // throw.
    if (found == components.end() || !found->second)
        return nullptr;
    return found->second();
}
