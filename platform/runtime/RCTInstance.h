#pragma once

#include <JavaScriptCore/JSBase.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTModuleRegistry.h"

class RCTHost;
class RCTMessageThread;

inline const char* const RCTRuntimeErrorDomain = "RCTRuntimeErrorDomain";
enum RCTRuntimeErrorCode : long {
    RCTRuntimeErrorBundleUnreadable = 1,
    RCTRuntimeErrorScriptException = 2,
    RCTRuntimeErrorInstanceInvalid = 3,
    RCTRuntimeErrorNativeException = 4,  // a native method raised
    RCTRuntimeErrorRenderFailed = 5,     // a component's tree could not be had
};
// An error of RCTRuntimeErrorDomain saying `description`.
NSErrorPtr RCTRuntimeError(RCTRuntimeErrorCode code, const std::string& description);
// What an instance that was invalidated answers.
NSErrorPtr RCTInstanceInvalidError();

// One script context of a host with its native modules. The host makes a fresh one at
// start and at every reload; the old one is invalidated and its context released. Every
// use of the context happens on the host's script thread; the operations below may be
// called from any thread.
class RCTInstance : public NSObject {
public:
    static std::shared_ptr<RCTInstance> create(std::weak_ptr<RCTHost> host,
                                               std::shared_ptr<RCTMessageThread> scriptThread,
                                               std::vector<RCTModuleClass> moduleClasses,
                                               RCTModuleRegistry::Maker moduleMaker,
                                               RCTModuleRegistry::ClassLookup moduleClassLookup = {});
    ~RCTInstance() override;

    std::shared_ptr<RCTHost> host() const { return host_.lock(); }
    // Not yet invalidated.
    bool isValid() const { return valid_.load(); }
    // The main bundle has been evaluated without an exception.
    bool isLoaded() const { return loaded_.load(); }

    std::shared_ptr<RCTModuleRegistry> moduleRegistry() const { return registry_; }
    std::shared_ptr<RCTBridgeModule> moduleForName(const std::string& name) const {
        return registry_->moduleForName(name);
    }

    // Evaluates a bundle file into this instance, after what is already queued. A bundle
    // that cannot be read or throws is logged with its file (and line); the completion
    // then gets the error. The completion runs on the main queue.
    void evaluateJavaScript(const NSURLPtr& bundleURL, std::function<void(NSErrorPtr error)> completion = {});
    void evaluateScript(const std::string& source, const std::string& sourceURL,
                        std::function<void(NSErrorPtr error)> completion = {});
    // Evaluates and waits for the value (converted to a script value). A script that throws
    // (its error says the exception's message and location) or an invalidated instance
    // answers null and sets *error when error is not null. On the main thread the main
    // queue keeps running while it waits.
    ScriptValue evaluateScriptSync(const std::string& source, const std::string& sourceURL = {},
                                   NSErrorPtr* error = nullptr);

    // Delivers a module's event to the script listeners (any thread).
    void emitEvent(const std::string& moduleName, const std::string& eventName, const ScriptValue& body);
    // Raises an error with this message in the scripts' global error handler (any thread).
    void reportErrorToScripts(const std::string& message);

    // Runtime internals (host and surfaces).
    // Makes the context on the script thread; `runtimeReady` runs there with it once the
    // prelude is in, before anything queued after setUp (the main bundle).
    void setUp(std::function<void(JSGlobalContextRef runtime)> runtimeReady = {});
    // `done` runs on the script thread with null, or with why the bundle did not load.
    void loadMainBundle(const NSURLPtr& bundleURL, std::function<void(NSErrorPtr error)> done);
    // Calls the registered component's function with the properties, on the script thread;
    // `done` runs there with the tree, or with the error (nil when there is a tree).
    void renderComponent(const std::string& moduleName, const ScriptValue& properties,
                         std::function<void(ScriptValue tree, NSErrorPtr error)> done);
    void invalidate();

    struct Context;

private:
    friend struct CreateAccess;
    RCTInstance() = default;
    void perform(std::function<void(Context& context)> work);
    bool evaluate(Context& context, const std::string& source, const std::string& sourceURL,
                  NSErrorPtr* error, ScriptValue* result);

    std::weak_ptr<RCTHost> host_;
    std::shared_ptr<RCTMessageThread> scriptThread_;
    std::shared_ptr<RCTModuleRegistry> registry_;
    std::atomic<bool> valid_{true};
    std::atomic<bool> loaded_{false};
    // Script-thread state; null until set up and after teardown.
    std::unique_ptr<Context> context_;
};
