/*
 * Builds and takes down the engine context the scripts run in, and carries calls across its border
 * in both directions. setUpContext binds the host functions onto one object, runs the prelude with
 * it and keeps the entry points it answers. callEntry calls an entry point and hands an exception
 * to handleUncaught, which tries the scripts' handler and then the log. The other way, callBinding
 * takes a script's call to the native function stored with the called object. Once tearDownContext
 * has set ctx to null, callBinding answers undefined.
 */
#include "platform/runtime/RCTInstanceContext.h"

#include <cmath>
#include <vector>

#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTNetworkingScript.h"
#include "platform/runtime/RCTPrelude.h"

using namespace rct_jsc;

// Exported by the engine but left out of its installed headers: the function it calls
// with (promise, reason) for every rejection that no handler took by the end of a job
// queue drain.
extern "C" JS_EXPORT void JSGlobalContextSetUnhandledRejectionCallback(JSGlobalContextRef ctx,
                                                                       JSObjectRef function,
                                                                       JSValueRef* exception);

namespace rct_instance {

namespace {

// The private data of one host function object, which owns it: finalizeBinding deletes it with the
// object. The context is only borrowed.
struct Binding {
    Context* context;
    NativeFunction function;
};

// A native function can fail in two ways: it sets *exception itself, or it raises a C++ exception
// that becomes a script error here.
JSValueRef callBinding(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t argc,
                       const JSValueRef argv[], JSValueRef* exception) {
    auto* binding = static_cast<Binding*>(JSObjectGetPrivate(function));
    if (!binding || !binding->context || !binding->context->ctx)
        return JSValueMakeUndefined(ctx);
    try {
        return binding->function(*binding->context, ctx, argc, argv, exception);
    } catch (const std::exception& e) {
        // Nothing native may unwind through the engine's frames.
        *exception = makeError(ctx, std::string("Native failure: ") + e.what());
    } catch (...) {
        *exception = makeError(ctx, "Native failure");
    }
    return JSValueMakeUndefined(ctx);
}

// Can run as late as the release of the context, so it frees the binding alone and does not touch
// the Context it points to.
void finalizeBinding(JSObjectRef object) {
    delete static_cast<Binding*>(JSObjectGetPrivate(object));
}

// All host functions share this one class, made at first use and kept for the life of the process;
// what differs between them is the Binding in their private data.
JSClassRef bindingClass() {
    static JSClassRef cls = [] {
        JSClassDefinition definition = kJSClassDefinitionEmpty;
        definition.className = "NativeFunction";
        definition.callAsFunction = callBinding;
        definition.finalize = finalizeBinding;
        return JSClassCreate(&definition);
    }();
    return cls;
}

}  // namespace

// A NativeFunction is a plain function pointer without state, so the context it works on travels
// in the Binding. The property is read-only and cannot be deleted, so scripts cannot swap the
// function on `target`.
void bind(Context& context, JSObjectRef target, const char* name, NativeFunction function) {
    auto* binding = new Binding{&context, function};
    JSObjectRef object = JSObjectMake(context.ctx, bindingClass(), binding);
    setProperty(context.ctx, target, name, object,
                kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete);
}

double numberArgument(JSContextRef ctx, size_t argc, const JSValueRef argv[], size_t index) {
    // The type is tested, not converted: the string "3" gives NaN, and no script code such as a
    // valueOf can run here.
    if (index >= argc || !JSValueIsNumber(ctx, argv[index]))
        return NAN;
    return JSValueToNumber(ctx, argv[index], nullptr);
}

void callEntry(Context& context, JSObjectRef function, std::initializer_list<JSValueRef> args) {
    // Entry points are null if the prelude failed or lacks them, and after teardown; the call is
    // then dropped.
    if (!function)
        return;
    std::vector<JSValueRef> list(args);
    JSValueRef exception = nullptr;
    JSObjectCallAsFunction(context.ctx, function, nullptr, list.size(), list.data(), &exception);
    if (exception)
        handleUncaught(context, exception);
}

void handleUncaught(Context& context, JSValueRef error) {
    JSValueRef exception = nullptr;
    if (context.handleError) {
        JSObjectCallAsFunction(context.ctx, context.handleError, nullptr, 1, &error, &exception);
    }
    // When the handler itself throws, the error logged is the one it was given, not the one it
    // raised.
    if (!context.handleError || exception)
        logScriptError(context.ctx, error, "Uncaught ");
}

ExceptionInfo logScriptError(JSContextRef ctx, JSValueRef error, const std::string& prefix) {
    auto info = describeException(ctx, error);
    std::string message = prefix + info.message;
    if (!info.stack.empty())
        message += "\n" + info.stack;
    RCTLogJavaScript(RCTLogLevel::Error, message, info.sourceURL, info.line);
    return info;
}

// The host functions must be bound before the prelude runs, since it receives `native` as an
// argument. If the prelude fails, the entry points stay null and the networking script is not run.
void setUpContext(Context& context) {
    JSContextRef ctx = context.ctx;
    JSObjectRef native = JSObjectMake(ctx, nullptr, nullptr);
    bindNativeCalls(context, native);
    bindTimers(context, native);

    String source(RCTPreludeSource);
    String url(RCTPreludeSourceURL);
    JSValueRef exception = nullptr;
    JSValueRef factory = JSEvaluateScript(ctx, source.get(), nullptr, url.get(), 1, &exception);
    JSObjectRef entries = nullptr;
    if (!exception && factory && JSValueIsObject(ctx, factory)) {
        JSValueRef args[] = {JSContextGetGlobalObject(ctx), native};
        JSValueRef answer =
            JSObjectCallAsFunction(ctx, JSValueToObject(ctx, factory, nullptr), nullptr, 2, args, &exception);
        if (!exception && answer && JSValueIsObject(ctx, answer))
            entries = JSValueToObject(ctx, answer, nullptr);
    }
    if (!entries) {
        logScriptError(ctx, exception, "The runtime prelude failed: ");
        return;
    }
    auto entry = [&](const char* name) -> JSObjectRef {
        JSValueRef value = property(ctx, entries, name);
        if (!JSValueIsObject(ctx, value))
            return nullptr;
        // The Context lives on the heap, where the collector does not look for references, so each
        // kept entry point is protected here and unprotected in tearDownContext.
        JSValueProtect(ctx, value);
        return JSValueToObject(ctx, value, nullptr);
    };
    context.settle = entry("settle");
    context.invokeCallback = entry("invokeCallback");
    context.emit = entry("emit");
    context.fireTimer = entry("fireTimer");
    context.render = entry("render");
    context.handleError = entry("handleError");
    context.unhandledRejection = entry("unhandledRejection");
    if (context.unhandledRejection)
        JSGlobalContextSetUnhandledRejectionCallback(context.ctx, context.unhandledRejection, nullptr);

    // `exception` is still null here, because entries are only taken when nothing was thrown. A
    // failure of this script is logged and leaves the prelude's entry points in use.
    String networkingSource(RCTNetworkingScriptSource);
    String networkingURL(RCTNetworkingScriptSourceURL);
    JSValueRef installer =
        JSEvaluateScript(ctx, networkingSource.get(), nullptr, networkingURL.get(), 1, &exception);
    if (!exception && installer && JSValueIsObject(ctx, installer)) {
        JSValueRef args[] = {JSContextGetGlobalObject(ctx)};
        JSObjectCallAsFunction(ctx, JSValueToObject(ctx, installer, nullptr), nullptr, 1, args, &exception);
    }
    if (exception)
        logScriptError(ctx, exception, "The runtime's networking failed: ");
}

void tearDownContext(Context& context) {
    cancelTimers(context);
    // The entry points are unprotected while the context still exists, so this has to come before
    // the release.
    for (JSObjectRef* entry : {&context.settle, &context.invokeCallback, &context.emit, &context.fireTimer,
                               &context.render, &context.handleError, &context.unhandledRejection}) {
        if (*entry)
            JSValueUnprotect(context.ctx, *entry);
        *entry = nullptr;
    }
    JSGlobalContextRelease(context.ctx);
    context.ctx = nullptr;
}

}  // namespace rct_instance
