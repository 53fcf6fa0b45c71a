// The instance's life: making it, its context on the script thread, the work posted to that
// context, and the end. Bundle loading, native calls and timers have files of their own
// (RCTInstanceBundleLoading.cpp, RCTInstanceNativeCalls.cpp, RCTInstanceTimers.cpp).

#include "platform/runtime/RCTInstance.h"

#include "platform/runtime/RCTInstanceContext.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTMessageThread.h"

using namespace rct_jsc;

// Makes the instance without a script context; setUp() adds that on the script thread. The
// registry comes last because it is given the instance itself.
std::shared_ptr<RCTInstance> RCTInstance::create(std::weak_ptr<RCTHost> host,
                                                 std::shared_ptr<RCTMessageThread> scriptThread,
                                                 std::vector<RCTModuleClass> moduleClasses,
                                                 RCTModuleRegistry::Maker moduleMaker,
                                                 RCTModuleRegistry::ClassLookup moduleClassLookup) {
    auto instance = createShared<RCTInstance>();
    instance->host_ = std::move(host);
    instance->scriptThread_ = std::move(scriptThread);
    instance->registry_ = std::make_shared<RCTModuleRegistry>(
        std::move(moduleClasses), std::move(moduleMaker), instance, std::move(moduleClassLookup));
    return instance;
}

// After invalidate() has finished there is no context left and nothing happens here. Otherwise the
// context may be torn down only on the script thread; on another thread it is leaked and logged,
// because touching it there could collide with running scripts.
RCTInstance::~RCTInstance() {
    if (context_ && context_->ctx) {
        if (scriptThread_ && scriptThread_->isCurrent()) {
            rct_instance::tearDownContext(*context_);
        } else {
            RCTLogError("A script instance ended without being invalidated; its context is leaked");
        }
    }
}

// Runs work on the script thread with the context. The checks are made when the work's turn comes,
// not when it is posted, so work that meets an invalidated instance or one without a context is
// dropped without notice. Callers that owe someone an answer need their own path, as
// renderComponent() has.
void RCTInstance::perform(std::function<void(Context& context)> work) {
    std::weak_ptr<RCTInstance> weak = weakSelf<RCTInstance>();
    scriptThread_->runAsync([weak, work = std::move(work)] {
        auto instance = weak.lock();
        if (!instance || !instance->valid_.load() || !instance->context_ || !instance->context_->ctx)
            return;
        work(*instance->context_);
    });
}

void RCTInstance::setUp(std::function<void(JSGlobalContextRef runtime)> runtimeReady) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, runtimeReady = std::move(runtimeReady)] {
        // An instance invalidated before its turn gets no context, and a second setUp() leaves the
        // first context in place.
        if (!instance->valid_.load() || instance->context_)
            return;
        auto context = std::make_unique<Context>();
        // A plain pointer is enough, since the instance owns the context; a strong one would be a
        // cycle.
        context->owner = instance.get();
        context->ctx = JSGlobalContextCreate(nullptr);
        String name("script instance");
        JSGlobalContextSetName(context->ctx, name.get());
        // Stored before setUpContext() and runtimeReady run, so code they lead to already finds
        // the context on the instance. runtimeReady comes last and sees a context that is fully
        // set up.
        instance->context_ = std::move(context);
        rct_instance::setUpContext(*instance->context_);
        if (runtimeReady)
            runtimeReady(instance->context_->ctx);
    });
}

void RCTInstance::emitEvent(const std::string& moduleName, const std::string& eventName,
                            const ScriptValue& body) {
    // The names and the body are captured by value because the caller may be gone when this runs.
    // The JavaScriptCore values are made only inside, on the script thread that owns the context.
    perform([moduleName, eventName, body](Context& context) {
        String module(moduleName);
        String event(eventName);
        rct_instance::callEntry(
            context, context.emit,
            {JSValueMakeString(context.ctx, module.get()), JSValueMakeString(context.ctx, event.get()),
             fromScriptValue(context.ctx, body)});
    });
}

// The message is wrapped in a script error and takes the path of an uncaught exception.
void RCTInstance::reportErrorToScripts(const std::string& message) {
    perform([message](Context& context) {
        rct_instance::handleUncaught(context, makeError(context.ctx, message));
    });
}

NSErrorPtr RCTRuntimeError(RCTRuntimeErrorCode code, const std::string& description) {
    return NSError::errorWithDomain(RCTRuntimeErrorDomain, code, {{NSLocalizedDescriptionKey, description}});
}

NSErrorPtr RCTInstanceInvalidError() {
    return RCTRuntimeError(RCTRuntimeErrorInstanceInvalid, "The script instance is no longer running");
}

// Unlike perform(), this holds the instance strongly and answers on failure too: each path through
// the block calls done once, on the script thread, with either a tree or an error. An instance
// that was invalidated meanwhile gives the instance-invalid error.
void RCTInstance::renderComponent(const std::string& moduleName, const ScriptValue& properties,
                                  std::function<void(ScriptValue tree, NSErrorPtr error)> done) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, moduleName, properties, done = std::move(done)] {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx) {
            done(ScriptValue(), RCTInstanceInvalidError());
            return;
        }
        auto& context = *instance->context_;
        if (!context.render) {
            done(ScriptValue(),
                 RCTRuntimeError(RCTRuntimeErrorRenderFailed, "The runtime prelude is not loaded"));
            return;
        }
        String name(moduleName);
        JSValueRef args[] = {JSValueMakeString(context.ctx, name.get()),
                             fromScriptValue(context.ctx, properties)};
        JSValueRef exception = nullptr;
        JSValueRef tree = JSObjectCallAsFunction(context.ctx, context.render, nullptr, 2, args, &exception);
        // JavaScriptCore reports a throw through the last argument and then returns no usable
        // result, so this is checked before the tree is read.
        if (exception) {
            done(ScriptValue(), RCTRuntimeError(RCTRuntimeErrorScriptException,
                                                describeException(context.ctx, exception).describe()));
            return;
        }
        ScriptValue value;
        NSErrorPtr error;
        // The tree is copied into a ScriptValue here, because a JSValueRef is tied to its context
        // and must not outlive it in the hands of done.
        if (!toScriptValue(context.ctx, tree, value, &error)) {
            done(ScriptValue(),
                 RCTRuntimeError(RCTRuntimeErrorRenderFailed,
                                 "The component's tree cannot be read: " + error->localizedDescription()));
            return;
        }
        done(std::move(value), nullptr);
    });
}

void RCTInstance::invalidate() {
    // The exchange lets only the first caller through. The flag falls at once, so work already
    // queued by perform() is skipped even before the teardown below gets its turn.
    if (!valid_.exchange(false))
        return;
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance] {
        // The modules are invalidated while the context still exists. Resetting context_ last
        // leaves the destructor with nothing to tear down.
        instance->registry_->invalidate();
        if (instance->context_ && instance->context_->ctx)
            rct_instance::tearDownContext(*instance->context_);
        instance->context_.reset();
    });
}
