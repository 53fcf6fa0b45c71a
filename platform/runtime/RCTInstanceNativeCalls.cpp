// The host functions through which the scripts reach native code: the log, error reports,
// the module table, and calls of module methods with the blocks that answer them.

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstanceContext.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTNotifications.h"

using namespace rct_jsc;

namespace rct_instance {

namespace {

JSValueRef undefined(JSContextRef ctx) {
    return JSValueMakeUndefined(ctx);
}

// A level that gives no integer counts as 1, and the rest is clamped to 0 through 4 before the
// cast: 9 becomes 4 and -2 becomes 0.
JSValueRef log(Context&, JSContextRef ctx, size_t argc, const JSValueRef argv[], JSValueRef*) {
    double level = numberArgument(ctx, argc, argv, 0);
    std::string message = argc > 1 ? toStdString(ctx, argv[1]) : std::string();
    int value = std::clamp(script::integerFromNumber<int>(level).value_or(1), 0, 4);
    RCTLogJavaScript(static_cast<RCTLogLevel>(value), message);
    return undefined(ctx);
}

// The default global handler's end: the error is logged and the app hears of it.
JSValueRef reportError(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[],
                       JSValueRef*) {
    // With no argument there is no error value to describe, so nothing is logged or posted.
    if (argc == 0)
        return undefined(ctx);
    std::string prefix = argc > 1 && JSValueIsString(ctx, argv[1]) ? toStdString(ctx, argv[1]) : "Uncaught ";
    auto info = logScriptError(ctx, argv[0], prefix);
    // logScriptError answers the message without the prefix, so it is added again to match the
    // logged text.
    ScriptValue userInfo = {
        {"message", prefix + info.message}, {"sourceURL", info.sourceURL}, {"line", info.line}};
    // Held weakly so that a waiting notification does not keep the host alive; if the host is gone
    // by then, nothing is posted.
    std::weak_ptr<RCTHost> host = context.owner->host();
    dispatch_async(dispatch_get_main_queue(), [host, userInfo] {
        if (auto strong = host.lock())
            NSNotificationCenter::defaultCenter().postNotificationName(
                RCTJavaScriptDidReportUncaughtErrorNotification, strong, userInfo);
    });
    return undefined(ctx);
}

JSValueRef moduleNames(Context& context, JSContextRef ctx, size_t, const JSValueRef[], JSValueRef*) {
    ScriptValue names = context.registry().moduleNames();
    return fromScriptValue(ctx, names);
}

// Runs native work. A native method is where the scripts' world meets native code that
// may raise, so an exception that escapes it ends here and comes back as an error (nil:
// none) instead of ending the process.
NSErrorPtr runGuarded(const std::string& label, const std::function<void()>& work) {
    try {
        work();
        return nullptr;
    } catch (const std::exception& e) {
        return RCTRuntimeError(RCTRuntimeErrorNativeException,
                               "Exception in native method " + label + ": " + e.what());
    } catch (...) {
        return RCTRuntimeError(RCTRuntimeErrorNativeException, "Exception in native method " + label);
    }
}

// Runs on the module's queue and waits; an exception comes back as *error.
ScriptValue runOnModuleQueue(const RCTModuleRegistry::Entry& entry, const std::string& label,
                             const std::function<ScriptValue()>& work, NSErrorPtr* error) {
    // Stays at its default value when the work raises, so callers look at *error before they use
    // it.
    ScriptValue result;
    auto guarded = [&] { *error = runGuarded(label, [&] { result = work(); }); };
    // The callers are host functions and already run on the script thread, so work for that thread
    // is called directly. For another queue the script thread blocks until the work is done; work
    // there that waits for the script thread would never finish.
    if (entry.onScriptThread) {
        guarded();
    } else {
        dispatch_sync(entry.queue, guarded);
    }
    return result;
}

// Describes one module to the scripts: its index, its methods and its constants. A missing or
// non-string name, or one without an entry, answers null. Constants that raise or are not a map
// are logged and replaced by an empty map, so the module's methods stay usable.
JSValueRef moduleConfig(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[],
                        JSValueRef*) {
    if (argc < 1 || !JSValueIsString(ctx, argv[0]))
        return JSValueMakeNull(ctx);
    auto& registry = context.registry();
    int index = registry.indexForName(toStdString(ctx, argv[0]));
    const auto* entry = registry.entryAt(index);
    if (!entry)
        return JSValueMakeNull(ctx);
    NSErrorPtr error;
    auto module = entry->module;
    ScriptValue constants = runOnModuleQueue(
        *entry, entry->name + ".constantsToExport", [module] { return module->constantsToExport(); }, &error);
    if (error) {
        RCTLogError("%s", error->localizedDescription().c_str());
        constants = ScriptValue::object();
    } else if (!constants.is_object()) {
        RCTLogError("Constants of the native module %s must be a map", entry->name.c_str());
        constants = ScriptValue::object();
    }
    ScriptValue methods = ScriptValue::array();
    // The order must stay that of entry->methods, because resolveMethod takes a method by its
    // position there.
    for (auto& method : entry->methods) methods.push_back({method.name, RCTMethodKindName(method.kind)});
    ScriptValue config = {{"id", index}, {"methods", methods}, {"constants", constants}};
    return fromScriptValue(ctx, config);
}

// The module entry and method named by the first two arguments, or a thrown error.
bool resolveMethod(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[],
                   JSValueRef* exception, const RCTModuleRegistry::Entry*& entry,
                   const RCTMethodInfo*& method, std::vector<ScriptValue>& arguments) {
    double moduleId = numberArgument(ctx, argc, argv, 0);
    double methodId = numberArgument(ctx, argc, argv, 1);
    auto moduleIndex = script::integerFromNumber<int>(moduleId);
    // The id is the index that moduleConfig gave out as "id". A missing or non-number argument
    // arrives as NaN and is meant to end in the same error as an unknown index.
    entry = moduleIndex ? context.registry().entryAt(*moduleIndex) : nullptr;
    if (!entry) {
        *exception = makeError(ctx, "Unknown native module", "TypeError");
        return false;
    }
    auto methodIndex = script::integerFromNumber<size_t>(methodId);
    // With three methods the positions 0 to 2 are accepted and 3 throws. The index is unsigned, so
    // the upper bound is the only one tested.
    if (!methodIndex || *methodIndex >= entry->methods.size()) {
        *exception = makeError(ctx, "Unknown method of native module '" + entry->name + "'", "TypeError");
        return false;
    }
    method = &entry->methods[*methodIndex];
    arguments.clear();
    // A third argument that is missing or not an array is taken as no arguments at all.
    if (argc > 2 && JSValueIsArray(ctx, argv[2])) {
        JSObjectRef array = JSValueToObject(ctx, argv[2], nullptr);
        auto length =
            script::integerFromNumber<unsigned>(JSValueToNumber(ctx, property(ctx, array, "length"), nullptr))
                .value_or(0);
        for (unsigned i = 0; i < length; ++i) {
            ScriptValue value;
            NSErrorPtr error;
            // Conversion stops at the first argument that fails. The message counts from one, so
            // the element at index 0 is reported as argument 1.
            if (!toScriptValue(ctx, JSObjectGetPropertyAtIndex(ctx, array, i, nullptr), value, &error)) {
                *exception =
                    makeError(ctx,
                              entry->name + "." + method->name + ": argument " + std::to_string(i + 1) +
                                  " cannot be passed to native code (" + error->localizedDescription() + ")",
                              "TypeError");
                return false;
            }
            arguments.push_back(std::move(value));
        }
    }
    return true;
}

// What `call` and `callSync` need after the checks. The entry and method pointers belong to the
// registry, so work that outlives the host function must copy what it uses from them.
struct PreparedCall {
    const RCTModuleRegistry::Entry* entry = nullptr;
    const RCTMethodInfo* method = nullptr;
    std::string label;
    RCTMethodInfo::Invocation invocation;
};

// The method the arguments name, checked to be of the kind the caller expects (synchronous
// or not) and given its converted arguments; nullopt with a thrown error otherwise.
std::optional<PreparedCall> prepareCall(Context& context, JSContextRef ctx, size_t argc,
                                        const JSValueRef argv[], JSValueRef* exception, bool sync) {
    PreparedCall call;
    std::vector<ScriptValue> arguments;
    // Arguments are converted here on the script thread, because reading script values needs the
    // context; the module's queue later sees only native values.
    if (!resolveMethod(context, ctx, argc, argv, exception, call.entry, call.method, arguments))
        return std::nullopt;
    call.label = call.entry->name + "." + call.method->name;
    // `call` passes false and `callSync` true. A Sync method reached through `call` compares true
    // with false and throws, so a method never runs through the path that would answer it wrongly.
    if ((call.method->kind == RCTMethodKind::Sync) != sync) {
        *exception =
            makeError(ctx, call.label + (sync ? " is not a synchronous method" : " is a synchronous method"),
                      "TypeError");
        return std::nullopt;
    }
    NSErrorPtr error;
    // Binds the converted arguments into an invocation without running the method; arguments it
    // refuses are thrown to the script before any native work starts.
    call.invocation = call.method->prepare(arguments, &error);
    if (error) {
        *exception = makeError(ctx, call.entry->name + "." + error->localizedDescription(), "TypeError");
        return std::nullopt;
    }
    return call;
}

// Runs an asynchronous method's invocation. A failure is logged and reaches the caller:
// a promise is rejected; for the other kinds `report` hands the message to the scripts.
void invokeReportingFailure(RCTBridgeModule& module, const RCTMethodInfo::Invocation& invocation,
                            const RCTMethodBlocks& blocks, RCTMethodKind kind, const std::string& label,
                            const std::function<void(const std::string&)>& report) {
    // Only exceptions raised during the invocation itself are caught. Work that the method starts
    // and leaves running is outside this guard.
    NSErrorPtr error = runGuarded(label, [&] { invocation(module, blocks); });
    if (!error)
        return;
    std::string message = error->localizedDescription();
    RCTLogError("%s", message.c_str());
    if (kind == RCTMethodKind::Promise) {
        // If the method settled its promise before it raised, makeBlocks' flag turns this reject
        // into a warning; the failure is then only in the log.
        blocks.reject("E_NATIVE_EXCEPTION", message, nullptr);
    } else {
        report(message);
    }
}

// Settles the scripts' promise of a call, on the script thread, while the instance lives.
void settlePromise(const std::weak_ptr<RCTInstance>& weak, int64_t callId, bool fulfilled,
                   ScriptValue value) {
    // Can be called from any thread: the value travels as a ScriptValue and becomes an engine
    // value only on the script thread. If the instance is gone, the answer is dropped.
    Context::perform(weak, [callId, fulfilled, value = std::move(value)](Context& context) {
        callEntry(context, context.settle,
                  {JSValueMakeNumber(context.ctx, static_cast<double>(callId)),
                   JSValueMakeBoolean(context.ctx, fulfilled), fromScriptValue(context.ctx, value)});
    });
}

// Makes the answer blocks that fit the method's kind; kinds other than promise and callback get
// them empty. The blocks hold the instance weakly, so a module that keeps one does not keep the
// instance alive.
RCTMethodBlocks makeBlocks(const Context& context, RCTMethodKind kind, int64_t callId,
                           const std::string& label) {
    RCTMethodBlocks blocks;
    std::weak_ptr<RCTInstance> weak = context.weakOwner();
    // One flag is shared by resolve, reject and all their copies. exchange answers the old value,
    // so even when two threads answer at once exactly one sees false and goes on.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    if (kind == RCTMethodKind::Promise) {
        blocks.resolve = [weak, callId, answered, label](const ScriptValue& result) {
            if (answered->exchange(true)) {
                RCTLogWarn("%s settled its promise twice; the resolve is ignored", label.c_str());
                return;
            }
            settlePromise(weak, callId, true, result);
        };
        blocks.reject = [weak, callId, answered, label](const std::string& code, const std::string& message,
                                                        const NSErrorPtr& error) {
            if (answered->exchange(true)) {
                RCTLogWarn("%s settled its promise twice; the reject is ignored", label.c_str());
                return;
            }
            // A rejection always carries a code and a message. An empty code becomes EUNSPECIFIED,
            // and an empty message is filled from the error if there is one.
            ScriptValue info = {{"code", code.empty() ? "EUNSPECIFIED" : code}, {"message", message}};
            if (error) {
                if (message.empty())
                    info["message"] = error->localizedDescription();
                info["domain"] = error->domain();
                info["nativeCode"] = error->code();
                info["userInfo"] = error->userInfo();
            } else {
                info["userInfo"] = nullptr;
            }
            settlePromise(weak, callId, false, std::move(info));
        };
    } else if (kind == RCTMethodKind::Callback) {
        blocks.callback = [weak, callId, answered, label](const ScriptValue& arguments) {
            if (answered->exchange(true)) {
                RCTLogWarn("%s called its callback twice; the second call is ignored", label.c_str());
                return;
            }
            // The entry point is given a list: an array passes as it is, while a single value such
            // as 5 becomes [5].
            ScriptValue list = arguments.is_array() ? arguments : ScriptValue::array({arguments});
            Context::perform(weak, [callId, list](Context& context) {
                callEntry(context, context.invokeCallback,
                          {JSValueMakeNumber(context.ctx, static_cast<double>(callId)),
                           fromScriptValue(context.ctx, list)});
            });
        };
    }
    return blocks;
}

// Starts an asynchronous method and answers undefined at once; results come later through the
// blocks, matched by the call id in the fourth argument. On the script thread the method runs
// before this returns, so a failure of a non-promise method can be thrown straight at the calling
// script.
JSValueRef call(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[],
                JSValueRef* exception) {
    auto prepared = prepareCall(context, ctx, argc, argv, exception, false);
    if (!prepared)
        return undefined(ctx);
    double callId = numberArgument(ctx, argc, argv, 3);
    auto kind = prepared->method->kind;
    auto blocks =
        makeBlocks(context, kind, script::integerFromNumber<int64_t>(callId).value_or(0), prepared->label);
    auto module = prepared->entry->module;
    if (prepared->entry->onScriptThread) {
        invokeReportingFailure(*module, prepared->invocation, blocks, kind, prepared->label,
                               [&](const std::string& message) { *exception = makeError(ctx, message); });
        return undefined(ctx);
    }
    std::weak_ptr<RCTInstance> weak = context.weakOwner();
    // The block may run after the instance and its registry are gone, so it takes copies of the
    // module, invocation and label and no entry pointer. By then the script's call has returned
    // and there is nothing to throw into, so a failure goes to the global error handler.
    dispatch_async(prepared->entry->queue, [module, invocation = prepared->invocation, blocks, kind,
                                            label = prepared->label, weak] {
        invokeReportingFailure(*module, invocation, blocks, kind, label, [&weak](const std::string& message) {
            if (auto instance = weak.lock())
                instance->reportErrorToScripts(message);
        });
    });
    return undefined(ctx);
}

// The script waits here for the method's return value. Capturing `prepared` by reference is sound
// because runOnModuleQueue does not return before the work is done, and the blocks are empty
// because the return value is the answer.
JSValueRef callSync(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[],
                    JSValueRef* exception) {
    auto prepared = prepareCall(context, ctx, argc, argv, exception, true);
    if (!prepared)
        return undefined(ctx);
    NSErrorPtr error;
    auto module = prepared->entry->module;
    ScriptValue result = runOnModuleQueue(
        *prepared->entry, prepared->label, [&] { return prepared->invocation(*module, RCTMethodBlocks{}); },
        &error);
    if (error) {
        std::string message = error->localizedDescription();
        RCTLogError("%s", message.c_str());
        *exception = makeError(ctx, message);
        return undefined(ctx);
    }
    return fromScriptValue(ctx, result);
}

}  // namespace

// setUpContext calls this before it runs the prelude. These names are the ones the prelude finds
// on `native`, so renaming one means changing the script as well.
void bindNativeCalls(Context& context, JSObjectRef native) {
    bind(context, native, "log", log);
    bind(context, native, "reportError", reportError);
    bind(context, native, "moduleNames", moduleNames);
    bind(context, native, "moduleConfig", moduleConfig);
    bind(context, native, "call", call);
    bind(context, native, "callSync", callSync);
}

}  // namespace rct_instance
