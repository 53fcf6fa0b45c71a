#include "platform/runtime/RCTInstance.h"

#include <JavaScriptCore/JavaScript.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileIO.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTMessageThread.h"
#include "platform/runtime/RCTPrelude.h"

using namespace rct_jsc;

namespace {

struct TimerState {
    int64_t id = 0;
    bool repeats = false;
    int64_t intervalNanoseconds = 0;
    std::atomic<bool> cancelled{false};
};

}  // namespace

struct RCTInstance::Context {
    RCTInstance* owner = nullptr;
    JSGlobalContextRef ctx = nullptr;
    // Entry points the prelude answers; protected for the life of the context.
    JSObjectRef settle = nullptr;
    JSObjectRef invokeCallback = nullptr;
    JSObjectRef emit = nullptr;
    JSObjectRef fireTimer = nullptr;
    JSObjectRef render = nullptr;
    JSObjectRef handleError = nullptr;
    std::unordered_map<int64_t, std::shared_ptr<TimerState>> timers;
};

// The host functions of the prelude's `native` object, and the work that runs for them.
struct RCTInstanceNatives {
    using Function = JSValueRef (*)(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                                    const JSValueRef argv[], JSValueRef* exception);
    struct Binding {
        RCTInstance::Context* context;
        Function function;
    };

    static JSValueRef callBinding(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t argc,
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

    static void finalizeBinding(JSObjectRef object) {
        delete static_cast<Binding*>(JSObjectGetPrivate(object));
    }

    static JSClassRef bindingClass() {
        static JSClassRef cls = [] {
            JSClassDefinition definition = kJSClassDefinitionEmpty;
            definition.className = "NativeFunction";
            definition.callAsFunction = callBinding;
            definition.finalize = finalizeBinding;
            return JSClassCreate(&definition);
        }();
        return cls;
    }

    static void bind(RCTInstance::Context& context, JSObjectRef target, const char* name, Function function) {
        auto* binding = new Binding{&context, function};
        JSObjectRef object = JSObjectMake(context.ctx, bindingClass(), binding);
        setProperty(context.ctx, target, name, object,
                    kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontDelete);
    }

    static JSValueRef undefined(JSContextRef ctx) { return JSValueMakeUndefined(ctx); }

    static double numberArgument(JSContextRef ctx, size_t argc, const JSValueRef argv[], size_t index) {
        if (index >= argc || !JSValueIsNumber(ctx, argv[index]))
            return NAN;
        return JSValueToNumber(ctx, argv[index], nullptr);
    }

    // Calls a prelude entry point; an exception goes to the scripts' error handler.
    static void callEntry(RCTInstance::Context& context, JSObjectRef function,
                          std::initializer_list<JSValueRef> args) {
        if (!function)
            return;
        std::vector<JSValueRef> list(args);
        JSValueRef exception = nullptr;
        JSObjectCallAsFunction(context.ctx, function, nullptr, list.size(), list.data(), &exception);
        if (exception)
            handleUncaught(context, exception);
    }

    static void handleUncaught(RCTInstance::Context& context, JSValueRef error) {
        JSValueRef exception = nullptr;
        if (context.handleError) {
            JSObjectCallAsFunction(context.ctx, context.handleError, nullptr, 1, &error, &exception);
        }
        if (!context.handleError || exception)
            logScriptError(context.ctx, error, "Uncaught ");
    }

    static void logScriptError(JSContextRef ctx, JSValueRef error, const std::string& prefix) {
        auto info = describeException(ctx, error);
        std::string message = prefix + info.message;
        if (!info.stack.empty())
            message += "\n" + info.stack;
        RCTLogJavaScript(RCTLogLevel::Error, message, info.sourceURL, info.line);
    }

    // --- the native object ------------------------------------------------------------

    static JSValueRef log(RCTInstance::Context&, JSContextRef ctx, size_t argc, const JSValueRef argv[],
                          JSValueRef*) {
        double level = numberArgument(ctx, argc, argv, 0);
        std::string message = argc > 1 ? toStdString(ctx, argv[1]) : std::string();
        int value = std::isnan(level) ? 1 : std::clamp(static_cast<int>(level), 0, 4);
        RCTLogJavaScript(static_cast<RCTLogLevel>(value), message);
        return undefined(ctx);
    }

    static JSValueRef reportError(RCTInstance::Context&, JSContextRef ctx, size_t argc,
                                  const JSValueRef argv[], JSValueRef*) {
        if (argc > 0)
            logScriptError(ctx, argv[0], "Uncaught ");
        return undefined(ctx);
    }

    static JSValueRef moduleNames(RCTInstance::Context& context, JSContextRef ctx, size_t, const JSValueRef[],
                                  JSValueRef*) {
        ScriptValue names = context.owner->registry_->moduleNames();
        return fromScriptValue(ctx, names);
    }

    // Runs native work; an exception that escapes it comes back as a message (empty: none).
    static std::string runGuarded(const std::string& label, const std::function<void()>& work) {
        try {
            work();
            return {};
        } catch (const std::exception& e) {
            return "Exception in native method " + label + ": " + e.what();
        } catch (...) {
            return "Exception in native method " + label;
        }
    }

    // Runs on the module's queue and waits; exceptions come back as a message.
    static ScriptValue runOnModuleQueue(const RCTModuleRegistry::Entry& entry, const std::string& label,
                                        const std::function<ScriptValue()>& work, std::string& error) {
        ScriptValue result;
        auto guarded = [&] { error = runGuarded(label, [&] { result = work(); }); };
        if (entry.onScriptThread) {
            guarded();
        } else {
            dispatch_sync(entry.queue, guarded);
        }
        return result;
    }

    static JSValueRef moduleConfig(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                                   const JSValueRef argv[], JSValueRef*) {
        if (argc < 1 || !JSValueIsString(ctx, argv[0]))
            return JSValueMakeNull(ctx);
        auto& registry = *context.owner->registry_;
        int index = registry.indexForName(toStdString(ctx, argv[0]));
        const auto* entry = registry.entryAt(index);
        if (!entry)
            return JSValueMakeNull(ctx);
        std::string error;
        auto module = entry->module;
        ScriptValue constants = runOnModuleQueue(
            *entry, entry->name + ".constantsToExport", [module] { return module->constantsToExport(); },
            error);
        if (!error.empty()) {
            RCTLogError("%s", error.c_str());
            constants = ScriptValue::object();
        } else if (!constants.is_object()) {
            RCTLogError("Constants of the native module %s must be a map", entry->name.c_str());
            constants = ScriptValue::object();
        }
        ScriptValue methods = ScriptValue::array();
        for (auto& method : entry->methods) methods.push_back({method.name, RCTMethodKindName(method.kind)});
        ScriptValue config = {{"id", index}, {"methods", methods}, {"constants", constants}};
        return fromScriptValue(ctx, config);
    }

    // The module entry and method named by the first two arguments, or a thrown error.
    static bool resolveMethod(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                              const JSValueRef argv[], JSValueRef* exception,
                              const RCTModuleRegistry::Entry*& entry, const RCTMethodInfo*& method,
                              std::vector<ScriptValue>& arguments) {
        double moduleId = numberArgument(ctx, argc, argv, 0);
        double methodId = numberArgument(ctx, argc, argv, 1);
        entry =
            std::isnan(moduleId) ? nullptr : context.owner->registry_->entryAt(static_cast<int>(moduleId));
        if (!entry) {
            *exception = makeError(ctx, "Unknown native module", "TypeError");
            return false;
        }
        if (std::isnan(methodId) || methodId < 0 || methodId >= static_cast<double>(entry->methods.size())) {
            *exception = makeError(ctx, "Unknown method of native module '" + entry->name + "'", "TypeError");
            return false;
        }
        method = &entry->methods[static_cast<size_t>(methodId)];
        arguments.clear();
        if (argc > 2 && JSValueIsArray(ctx, argv[2])) {
            JSObjectRef array = JSValueToObject(ctx, argv[2], nullptr);
            auto length =
                static_cast<unsigned>(JSValueToNumber(ctx, property(ctx, array, "length"), nullptr));
            for (unsigned i = 0; i < length; ++i) {
                ScriptValue value;
                std::string error;
                if (!toScriptValue(ctx, JSObjectGetPropertyAtIndex(ctx, array, i, nullptr), value, &error)) {
                    *exception =
                        makeError(ctx,
                                  entry->name + "." + method->name + ": argument " + std::to_string(i + 1) +
                                      " cannot be passed to native code (" + error + ")",
                                  "TypeError");
                    return false;
                }
                arguments.push_back(std::move(value));
            }
        }
        return true;
    }

    struct PreparedCall {
        const RCTModuleRegistry::Entry* entry = nullptr;
        const RCTMethodInfo* method = nullptr;
        std::string label;
        RCTMethodInfo::Invocation invocation;
    };

    // The method the arguments name, checked to be of the kind the caller expects (synchronous
    // or not) and given its converted arguments; nullopt with a thrown error otherwise.
    static std::optional<PreparedCall> prepareCall(RCTInstance::Context& context, JSContextRef ctx,
                                                   size_t argc, const JSValueRef argv[],
                                                   JSValueRef* exception, bool sync) {
        PreparedCall call;
        std::vector<ScriptValue> arguments;
        if (!resolveMethod(context, ctx, argc, argv, exception, call.entry, call.method, arguments))
            return std::nullopt;
        call.label = call.entry->name + "." + call.method->name;
        if ((call.method->kind == RCTMethodKind::Sync) != sync) {
            *exception = makeError(
                ctx, call.label + (sync ? " is not a synchronous method" : " is a synchronous method"),
                "TypeError");
            return std::nullopt;
        }
        try {
            call.invocation = call.method->prepare(arguments);
        } catch (const RCTArgumentError& e) {
            *exception = makeError(ctx, call.entry->name + "." + e.what(), "TypeError");
            return std::nullopt;
        }
        return call;
    }

    // Runs an asynchronous method's invocation. A failure is logged and reaches the caller:
    // a promise is rejected; for the other kinds `report` hands the message to the scripts.
    static void invokeReportingFailure(RCTBridgeModule& module, const RCTMethodInfo::Invocation& invocation,
                                       const RCTMethodBlocks& blocks, RCTMethodKind kind,
                                       const std::string& label,
                                       const std::function<void(const std::string&)>& report) {
        std::string message = runGuarded(label, [&] { invocation(module, blocks); });
        if (message.empty())
            return;
        RCTLogError("%s", message.c_str());
        if (kind == RCTMethodKind::Promise) {
            blocks.reject("E_NATIVE_EXCEPTION", message, nullptr);
        } else {
            report(message);
        }
    }

    static JSValueRef call(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                           const JSValueRef argv[], JSValueRef* exception) {
        auto prepared = prepareCall(context, ctx, argc, argv, exception, false);
        if (!prepared)
            return undefined(ctx);
        double callId = numberArgument(ctx, argc, argv, 3);
        auto kind = prepared->method->kind;
        auto blocks = makeBlocks(context.owner, kind, std::isnan(callId) ? 0 : static_cast<int64_t>(callId),
                                 prepared->label);
        auto module = prepared->entry->module;
        if (prepared->entry->onScriptThread) {
            invokeReportingFailure(*module, prepared->invocation, blocks, kind, prepared->label,
                                   [&](const std::string& message) { *exception = makeError(ctx, message); });
            return undefined(ctx);
        }
        std::weak_ptr<RCTInstance> weak = context.owner->weakSelf<RCTInstance>();
        dispatch_async(prepared->entry->queue, [module, invocation = prepared->invocation, blocks, kind,
                                                label = prepared->label, weak] {
            invokeReportingFailure(*module, invocation, blocks, kind, label,
                                   [&weak](const std::string& message) {
                                       if (auto instance = weak.lock())
                                           instance->reportErrorToScripts(message);
                                   });
        });
        return undefined(ctx);
    }

    static JSValueRef callSync(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                               const JSValueRef argv[], JSValueRef* exception) {
        auto prepared = prepareCall(context, ctx, argc, argv, exception, true);
        if (!prepared)
            return undefined(ctx);
        std::string error;
        auto module = prepared->entry->module;
        ScriptValue result = runOnModuleQueue(
            *prepared->entry, prepared->label,
            [&] { return prepared->invocation(*module, RCTMethodBlocks{}); }, error);
        if (!error.empty()) {
            RCTLogError("%s", error.c_str());
            *exception = makeError(ctx, error);
            return undefined(ctx);
        }
        return fromScriptValue(ctx, result);
    }

    // Settles the scripts' promise of a call, on the script thread, while the instance lives.
    static void settlePromise(const std::weak_ptr<RCTInstance>& weak, int64_t callId, bool fulfilled,
                              ScriptValue value) {
        auto instance = weak.lock();
        if (!instance)
            return;
        instance->perform([callId, fulfilled, value = std::move(value)](RCTInstance::Context& context) {
            callEntry(context, context.settle,
                      {JSValueMakeNumber(context.ctx, static_cast<double>(callId)),
                       JSValueMakeBoolean(context.ctx, fulfilled), fromScriptValue(context.ctx, value)});
        });
    }

    static RCTMethodBlocks makeBlocks(RCTInstance* owner, RCTMethodKind kind, int64_t callId,
                                      const std::string& label) {
        RCTMethodBlocks blocks;
        std::weak_ptr<RCTInstance> weak = owner->weakSelf<RCTInstance>();
        auto answered = std::make_shared<std::atomic<bool>>(false);
        if (kind == RCTMethodKind::Promise) {
            blocks.resolve = [weak, callId, answered, label](const ScriptValue& result) {
                if (answered->exchange(true)) {
                    RCTLogWarn("%s settled its promise twice; the resolve is ignored", label.c_str());
                    return;
                }
                settlePromise(weak, callId, true, result);
            };
            blocks.reject = [weak, callId, answered, label](const std::string& code,
                                                            const std::string& message,
                                                            const NSErrorPtr& error) {
                if (answered->exchange(true)) {
                    RCTLogWarn("%s settled its promise twice; the reject is ignored", label.c_str());
                    return;
                }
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
                ScriptValue list = arguments.is_array() ? arguments : ScriptValue::array({arguments});
                if (auto instance = weak.lock()) {
                    instance->perform([callId, list](RCTInstance::Context& context) {
                        callEntry(context, context.invokeCallback,
                                  {JSValueMakeNumber(context.ctx, static_cast<double>(callId)),
                                   fromScriptValue(context.ctx, list)});
                    });
                }
            };
        }
        return blocks;
    }

    // --- timers -------------------------------------------------------------------------

    static void schedule(std::shared_ptr<TimerState> timer, std::weak_ptr<RCTInstance> weak,
                         dispatch_time_t due) {
        // The main queue hands the firing on, so that a manual clock runs every firing
        // (and the re-arming of intervals) within the advance that reaches it.
        dispatch_after(due, dispatch_get_main_queue(), [timer, weak, due] {
            if (timer->cancelled.load())
                return;
            auto instance = weak.lock();
            if (!instance || !instance->isValid())
                return;
            if (timer->repeats)
                schedule(timer, weak, dispatch_time(due, timer->intervalNanoseconds));
            auto id = timer->id;
            instance->perform([id](RCTInstance::Context& context) {
                auto found = context.timers.find(id);
                if (found == context.timers.end())
                    return;
                if (!found->second->repeats)
                    context.timers.erase(found);
                callEntry(context, context.fireTimer,
                          {JSValueMakeNumber(context.ctx, static_cast<double>(id))});
            });
        });
    }

    static JSValueRef setTimer(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                               const JSValueRef argv[], JSValueRef*) {
        double id = numberArgument(ctx, argc, argv, 0);
        double delay = numberArgument(ctx, argc, argv, 1);
        bool repeats = argc > 2 && JSValueToBoolean(ctx, argv[2]);
        if (std::isnan(id))
            return undefined(ctx);
        if (std::isnan(delay) || delay < 0)
            delay = 0;
        auto timer = std::make_shared<TimerState>();
        timer->id = static_cast<int64_t>(id);
        timer->repeats = repeats;
        // An interval of zero would never let the clock move on.
        double intervalMs = repeats ? std::max(delay, 1.0) : delay;
        timer->intervalNanoseconds = static_cast<int64_t>(std::llround(intervalMs * NSEC_PER_MSEC));
        context.timers[timer->id] = timer;
        schedule(timer, context.owner->weakSelf<RCTInstance>(),
                 dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(std::llround(delay * NSEC_PER_MSEC))));
        return undefined(ctx);
    }

    static JSValueRef clearTimer(RCTInstance::Context& context, JSContextRef ctx, size_t argc,
                                 const JSValueRef argv[], JSValueRef*) {
        double id = numberArgument(ctx, argc, argv, 0);
        if (std::isnan(id))
            return undefined(ctx);
        auto found = context.timers.find(static_cast<int64_t>(id));
        if (found != context.timers.end()) {
            found->second->cancelled = true;
            context.timers.erase(found);
        }
        return undefined(ctx);
    }

    static void setUp(RCTInstance::Context& context) {
        JSContextRef ctx = context.ctx;
        JSObjectRef native = JSObjectMake(ctx, nullptr, nullptr);
        bind(context, native, "log", log);
        bind(context, native, "reportError", reportError);
        bind(context, native, "moduleNames", moduleNames);
        bind(context, native, "moduleConfig", moduleConfig);
        bind(context, native, "call", call);
        bind(context, native, "callSync", callSync);
        bind(context, native, "setTimer", setTimer);
        bind(context, native, "clearTimer", clearTimer);

        String source(RCTPreludeSource);
        String url(RCTPreludeSourceURL);
        JSValueRef exception = nullptr;
        JSValueRef factory = JSEvaluateScript(ctx, source.get(), nullptr, url.get(), 1, &exception);
        JSObjectRef entries = nullptr;
        if (!exception && factory && JSValueIsObject(ctx, factory)) {
            JSValueRef args[] = {JSContextGetGlobalObject(ctx), native};
            JSValueRef answer = JSObjectCallAsFunction(ctx, JSValueToObject(ctx, factory, nullptr), nullptr,
                                                       2, args, &exception);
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
            JSValueProtect(ctx, value);
            return JSValueToObject(ctx, value, nullptr);
        };
        context.settle = entry("settle");
        context.invokeCallback = entry("invokeCallback");
        context.emit = entry("emit");
        context.fireTimer = entry("fireTimer");
        context.render = entry("render");
        context.handleError = entry("handleError");
    }

    static void tearDown(RCTInstance::Context& context) {
        for (auto& [id, timer] : context.timers) timer->cancelled = true;
        context.timers.clear();
        for (JSObjectRef* entry : {&context.settle, &context.invokeCallback, &context.emit,
                                   &context.fireTimer, &context.render, &context.handleError}) {
            if (*entry)
                JSValueUnprotect(context.ctx, *entry);
            *entry = nullptr;
        }
        JSGlobalContextRelease(context.ctx);
        context.ctx = nullptr;
    }
};

std::shared_ptr<RCTInstance> RCTInstance::create(std::weak_ptr<RCTHost> host,
                                                 std::shared_ptr<RCTMessageThread> scriptThread,
                                                 std::vector<RCTModuleClass> moduleClasses,
                                                 RCTModuleRegistry::Maker moduleMaker) {
    std::shared_ptr<RCTInstance> instance(new RCTInstance());
    instance->host_ = std::move(host);
    instance->scriptThread_ = std::move(scriptThread);
    instance->registry_ =
        std::make_shared<RCTModuleRegistry>(std::move(moduleClasses), std::move(moduleMaker), instance);
    return instance;
}

RCTInstance::~RCTInstance() {
    if (context_ && context_->ctx) {
        if (scriptThread_ && scriptThread_->isCurrent()) {
            RCTInstanceNatives::tearDown(*context_);
        } else {
            RCTLogError("A script instance ended without being invalidated; its context is leaked");
        }
    }
}

void RCTInstance::perform(std::function<void(Context& context)> work) {
    std::weak_ptr<RCTInstance> weak = weakSelf<RCTInstance>();
    scriptThread_->runAsync([weak, work = std::move(work)] {
        auto instance = weak.lock();
        if (!instance || !instance->valid_.load() || !instance->context_ || !instance->context_->ctx)
            return;
        work(*instance->context_);
    });
}

void RCTInstance::setUp() {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance] {
        if (!instance->valid_.load() || instance->context_)
            return;
        auto context = std::make_unique<Context>();
        context->owner = instance.get();
        context->ctx = JSGlobalContextCreate(nullptr);
        rct_jsc::String name("script instance");
        JSGlobalContextSetName(context->ctx, name.get());
        instance->context_ = std::move(context);
        RCTInstanceNatives::setUp(*instance->context_);
    });
}

bool RCTInstance::evaluate(Context& context, const std::string& source, const std::string& sourceURL,
                           NSErrorPtr* error, ScriptValue* result) {
    String script(source);
    std::optional<String> url;
    if (!sourceURL.empty())
        url.emplace(sourceURL);
    JSValueRef exception = nullptr;
    JSValueRef value =
        JSEvaluateScript(context.ctx, script.get(), nullptr, url ? url->get() : nullptr, 1, &exception);
    if (exception) {
        auto info = describeException(context.ctx, exception);
        if (info.sourceURL.empty())
            info.sourceURL = sourceURL;
        std::string message = "Exception while evaluating " + (sourceURL.empty() ? "a script" : sourceURL) +
                              ": " + info.message;
        if (!info.stack.empty())
            message += "\n" + info.stack;
        RCTLogJavaScript(RCTLogLevel::Error, message, info.sourceURL, info.line);
        if (error) {
            *error = NSError::errorWithDomain(RCTRuntimeErrorDomain, RCTRuntimeErrorScriptException,
                                              {{NSLocalizedDescriptionKey, info.describe()},
                                               {"sourceURL", info.sourceURL},
                                               {"line", info.line},
                                               {"column", info.column}});
        }
        return false;
    }
    if (result) {
        std::string conversionError;
        if (!toScriptValue(context.ctx, value, *result, &conversionError))
            *result = ScriptValue();
    }
    return true;
}

namespace {

std::string bundleSource(const NSURLPtr& url, NSErrorPtr* error) {
    std::string description = url ? url->absoluteString() : std::string("(no URL)");
    auto fail = [&](const std::string& reason) {
        RCTLogError("Could not load the bundle %s: %s", description.c_str(), reason.c_str());
        if (error) {
            *error = NSError::errorWithDomain(
                RCTRuntimeErrorDomain, RCTRuntimeErrorBundleUnreadable,
                {{NSLocalizedDescriptionKey, "Could not load the bundle " + description + ": " + reason}});
        }
        return std::string();
    };
    if (!url)
        return fail("no bundle URL was given");
    if (!url->isFileURL())
        return fail("only file URLs can be loaded");
    std::vector<uint8_t> bytes;
    NSErrorPtr readError;
    if (!fileio::readFile(url->path(), bytes, &readError)) {
        return fail(readError ? readError->localizedDescription() : "the file cannot be read");
    }
    if (error)
        *error = nullptr;
    return std::string(bytes.begin(), bytes.end());
}

void completeOnMain(std::function<void(NSErrorPtr)> completion, NSErrorPtr error) {
    if (!completion)
        return;
    dispatch_async(dispatch_get_main_queue(),
                   [completion = std::move(completion), error] { completion(error); });
}

NSErrorPtr invalidInstanceError() {
    return NSError::errorWithDomain(
        RCTRuntimeErrorDomain, RCTRuntimeErrorInstanceInvalid,
        {{NSLocalizedDescriptionKey, "The script instance is no longer running"}});
}

}  // namespace

void RCTInstance::loadMainBundle(const NSURLPtr& bundleURL, std::function<void(bool loaded)> done) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, bundleURL, done = std::move(done)] {
        bool ok = false;
        if (instance->valid_.load() && instance->context_ && instance->context_->ctx) {
            NSErrorPtr error;
            std::string source = bundleSource(bundleURL, &error);
            if (!error)
                ok = instance->evaluate(*instance->context_, source, bundleURL->absoluteString(), nullptr,
                                        nullptr);
        }
        instance->loaded_ = ok;
        if (done)
            done(ok);
    });
}

void RCTInstance::evaluateJavaScript(const NSURLPtr& bundleURL,
                                     std::function<void(NSErrorPtr error)> completion) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, bundleURL, completion = std::move(completion)]() mutable {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx) {
            completeOnMain(std::move(completion), invalidInstanceError());
            return;
        }
        NSErrorPtr error;
        std::string source = bundleSource(bundleURL, &error);
        if (!error)
            instance->evaluate(*instance->context_, source, bundleURL->absoluteString(), &error, nullptr);
        completeOnMain(std::move(completion), error);
    });
}

void RCTInstance::evaluateScript(const std::string& source, const std::string& sourceURL,
                                 std::function<void(NSErrorPtr error)> completion) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, source, sourceURL, completion = std::move(completion)]() mutable {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx) {
            completeOnMain(std::move(completion), invalidInstanceError());
            return;
        }
        NSErrorPtr error;
        instance->evaluate(*instance->context_, source, sourceURL, &error, nullptr);
        completeOnMain(std::move(completion), error);
    });
}

RCTEvaluationResult RCTInstance::evaluateScriptSync(const std::string& source, const std::string& sourceURL) {
    RCTEvaluationResult result;
    result.error = invalidInstanceError()->localizedDescription();
    auto instance = self<RCTInstance>();
    scriptThread_->runSync([&] {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx)
            return;
        NSErrorPtr error;
        ScriptValue value;
        if (instance->evaluate(*instance->context_, source, sourceURL, &error, &value)) {
            result.value = std::move(value);
            result.error.clear();
        } else {
            result.error = error ? error->localizedDescription() : "The script threw";
        }
    });
    return result;
}

void RCTInstance::emitEvent(const std::string& moduleName, const std::string& eventName,
                            const ScriptValue& body) {
    perform([moduleName, eventName, body](Context& context) {
        String module(moduleName);
        String event(eventName);
        RCTInstanceNatives::callEntry(
            context, context.emit,
            {JSValueMakeString(context.ctx, module.get()), JSValueMakeString(context.ctx, event.get()),
             fromScriptValue(context.ctx, body)});
    });
}

void RCTInstance::reportErrorToScripts(const std::string& message) {
    perform([message](Context& context) {
        RCTInstanceNatives::handleUncaught(context, makeError(context.ctx, message));
    });
}

void RCTInstance::renderComponent(const std::string& moduleName, const ScriptValue& properties,
                                  std::function<void(ScriptValue tree, std::string error)> done) {
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance, moduleName, properties, done = std::move(done)] {
        if (!instance->valid_.load() || !instance->context_ || !instance->context_->ctx) {
            done(ScriptValue(), "The script instance is no longer running");
            return;
        }
        auto& context = *instance->context_;
        if (!context.render) {
            done(ScriptValue(), "The runtime prelude is not loaded");
            return;
        }
        String name(moduleName);
        JSValueRef args[] = {JSValueMakeString(context.ctx, name.get()),
                             fromScriptValue(context.ctx, properties)};
        JSValueRef exception = nullptr;
        JSValueRef tree = JSObjectCallAsFunction(context.ctx, context.render, nullptr, 2, args, &exception);
        if (exception) {
            done(ScriptValue(), describeException(context.ctx, exception).describe());
            return;
        }
        ScriptValue value;
        std::string error;
        if (!toScriptValue(context.ctx, tree, value, &error)) {
            done(ScriptValue(), "The component's tree cannot be read: " + error);
            return;
        }
        done(std::move(value), {});
    });
}

void RCTInstance::invalidate() {
    if (!valid_.exchange(false))
        return;
    auto instance = self<RCTInstance>();
    scriptThread_->runAsync([instance] {
        instance->registry_->invalidate();
        if (instance->context_ && instance->context_->ctx)
            RCTInstanceNatives::tearDown(*instance->context_);
        instance->context_.reset();
    });
}
