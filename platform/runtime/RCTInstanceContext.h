#pragma once

// The script-thread side of an RCTInstance: its engine context, the prelude's entry points
// and the host functions of the prelude's `native` object. Internal to the runtime: only
// the script thread touches a context.

#include <JavaScriptCore/JavaScript.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTJSCHelpers.h"

// A timer the scripts set; the scheduled firing and the context's table share it.
struct RCTScriptTimer {
    int64_t id = 0;
    bool repeats = false;
    int64_t intervalNanoseconds = 0;
    std::atomic<bool> cancelled{false};
};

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
    JSObjectRef unhandledRejection = nullptr;
    std::unordered_map<int64_t, std::shared_ptr<RCTScriptTimer>> timers;

    RCTModuleRegistry& registry() const { return *owner->registry_; }
    std::weak_ptr<RCTInstance> weakOwner() const { return owner->weakSelf<RCTInstance>(); }
    // Runs work later on the script thread with the instance's context, if the instance
    // still lives and is valid then.
    static void perform(const std::weak_ptr<RCTInstance>& instance,
                        std::function<void(Context& context)> work) {
        if (auto strong = instance.lock())
            strong->perform(std::move(work));
    }
};

namespace rct_instance {

using Context = RCTInstance::Context;

// A host function of the `native` object. An exception that escapes it becomes a script error.
using NativeFunction = JSValueRef (*)(Context& context, JSContextRef ctx, size_t argc,
                                      const JSValueRef argv[], JSValueRef* exception);
void bind(Context& context, JSObjectRef target, const char* name, NativeFunction function);

// The argument at `index` when it is a number, else NaN.
double numberArgument(JSContextRef ctx, size_t argc, const JSValueRef argv[], size_t index);

// Calls a prelude entry point; an exception goes to the scripts' error handler.
void callEntry(Context& context, JSObjectRef function, std::initializer_list<JSValueRef> args);
void handleUncaught(Context& context, JSValueRef error);
// Logs a script error with its file and line; answers what it logged.
rct_jsc::ExceptionInfo logScriptError(JSContextRef ctx, JSValueRef error, const std::string& prefix);

// Makes the `native` object, runs the prelude with it and keeps its entry points.
void setUpContext(Context& context);
// Cancels the timers, drops the entry points and releases the engine context.
void tearDownContext(Context& context);

// Each concern binds its own host functions onto the `native` object.
void bindNativeCalls(Context& context, JSObjectRef native);  // RCTInstanceNativeCalls.cpp
void bindTimers(Context& context, JSObjectRef native);       // RCTInstanceTimers.cpp
void cancelTimers(Context& context);

}  // namespace rct_instance
