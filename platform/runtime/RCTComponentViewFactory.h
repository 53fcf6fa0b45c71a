#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class UIView;

// Native component views an app adds to the built-in view types. A provider answers, per
// type name, a function that makes the view; a tree node of that type is mounted as that
// view (common props applied, children added as subviews).
class RCTComponentViewFactoryComponentProvider {
public:
    virtual ~RCTComponentViewFactoryComponentProvider() = default;
    using ViewMaker = std::function<std::shared_ptr<UIView>()>;
    virtual std::map<std::string, ViewMaker> thirdPartyFabricComponents() = 0;
};

class RCTComponentViewFactory {
public:
    static RCTComponentViewFactory& currentComponentViewFactory();

    // The provider is asked at each lookup (held weakly).
    void setThirdPartyComponentsProvider(std::weak_ptr<RCTComponentViewFactoryComponentProvider> provider);
    std::shared_ptr<RCTComponentViewFactoryComponentProvider> thirdPartyComponentsProvider() const;

    // A provided type or the component of a registered view manager (RCTViewManager.h).
    bool hasComponent(const std::string& name) const;
    // A new view for a provided type; nil for an unknown one.
    std::shared_ptr<UIView> createView(const std::string& name) const;

private:
    mutable std::mutex mutex_;
    std::weak_ptr<RCTComponentViewFactoryComponentProvider> provider_;
};
