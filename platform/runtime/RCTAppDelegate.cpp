/*
 * Starts the script runtime for an app whose delegate supplies the bundle URL, module instances
 * and component views. Launch runs through makeRuntimeAndHost, which builds the dependency
 * provider and the factories, sets the feature flags and creates the host last. The delegate owns
 * the runtime factory, while the factories are handed weak pointers back to it, so they form no
 * ownership cycle.
 */
#include "platform/runtime/RCTAppDelegate.h"

#include "platform/runtime/RCTFeatureFlags.h"

std::shared_ptr<RCTRuntimeFactory> RCTRuntimeFactory::create(
    std::weak_ptr<RCTRuntimeFactoryDelegate> delegate) {
    auto factory = createShared<RCTRuntimeFactory>();
    factory->delegate_ = std::move(delegate);
    return factory;
}

void RCTAppSetupPrepareApp(const std::shared_ptr<NSObject>&, bool newArchEnabled) {
    RCTFeatureFlags::setEnabled(RCTFeatureNewArchitecture, newArchEnabled);
}

std::shared_ptr<RCTBridgeModule> RCTAppSetupDefaultModuleFromClass(
    const RCTModuleClass& moduleClass, const std::shared_ptr<RCTDependencyProvider>&) {
    // A class without a maker gives nullptr, so callers must allow for no module.
    return moduleClass.make ? moduleClass.make() : nullptr;
}

std::shared_ptr<RCTRootViewFactory> RCTAppDelegate::createRootViewFactory() {
    // The delegate owns the factory that will hold this block, so a strong capture would keep the
    // delegate alive for good.
    std::weak_ptr<RCTAppDelegate> weak = weakSelf<RCTAppDelegate>();
    RCTRootViewFactoryConfiguration configuration(
        [weak]() -> NSURLPtr {
            auto delegate = weak.lock();
            return delegate ? delegate->bundleURL() : nullptr;
        },
        newArchEnabled());
    auto delegate = self<RCTAppDelegate>();
    return RCTRootViewFactory::create(std::move(configuration),
                                      std::weak_ptr<RCTTurboModuleManagerDelegate>(delegate),
                                      std::weak_ptr<RCTHostDelegate>(delegate));
}

bool RCTAppDelegate::applicationDidFinishLaunchingWithOptions(const std::shared_ptr<NSObject>& application,
                                                              const ScriptValue& launchOptions) {
    makeRuntimeAndHost(application, launchOptions);
    return true;
}

void RCTAppDelegate::makeRuntimeAndHost(const std::shared_ptr<NSObject>& application,
                                        const ScriptValue& launchOptions) {
    setDependencyProvider(std::make_shared<RCTDependencyProvider>());
    setRuntimeFactory(
        RCTRuntimeFactory::create(std::weak_ptr<RCTRuntimeFactoryDelegate>(self<RCTAppDelegate>())));
    // Needs the runtime factory set just above. createRootViewFactory is virtual, so a subclass
    // can supply its own, but it must not answer nullptr because the result is dereferenced below.
    runtimeFactory_->setRootViewFactory(createRootViewFactory());
    RCTComponentViewFactory::currentComponentViewFactory().setThirdPartyComponentsProvider(
        std::weak_ptr<RCTComponentViewFactoryComponentProvider>(self<RCTAppDelegate>()));
    RCTAppSetupPrepareApp(application, newArchEnabled());
    RCTFeatureFlags::setEnabled(RCTFeatureNewArchitecture, true);
    RCTFeatureFlags::setEnabled(RCTFeatureTurboModuleInterop, true);
    RCTFeatureFlags::setEnabled(RCTFeatureTurboModuleInteropBridgeProxy, true);
    auto factory = rootViewFactory();
    // Storing the host in the root-view factory keeps it alive through the runtime factory.
    factory->setHost(factory->createHost(launchOptions));
}

std::shared_ptr<RCTBridgeModule> RCTAppDelegate::getModuleInstanceFromClass(
    const RCTModuleClass& moduleClass) {
    // Passes this delegate's own provider along; a subclass can override this method to build
    // modules with its dependencies.
    return RCTAppSetupDefaultModuleFromClass(moduleClass, dependencyProvider_);
}
