#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/foundation/ScriptValue.h"

class RCTInstance;
class UIView;
class RCTBridgeModule;

// The answers a native method gives the scripts. Each may be called from any thread, once.
using RCTPromiseResolveBlock = std::function<void(const ScriptValue& result)>;
// Rejects with an error code string, a message and an optional error.
using RCTPromiseRejectBlock =
    std::function<void(const std::string& code, const std::string& message, const NSErrorPtr& error)>;
// The one callback of a callback method; receives an array of values.
using RCTResponseSenderBlock = std::function<void(const ScriptValue& arguments)>;

// Argument types that a method can declare to have the runtime check that the script
// passed a map or an array; the value is in `value` (also through * and ->).
struct ScriptMap {
    ScriptValue value = ScriptValue::object();
    const ScriptValue& operator*() const { return value; }
    const ScriptValue* operator->() const { return &value; }
    operator const ScriptValue&() const { return value; }  // NOLINT: implicit on purpose
};
struct ScriptArray {
    ScriptValue value = ScriptValue::array();
    const ScriptValue& operator*() const { return value; }
    const ScriptValue* operator->() const { return &value; }
    operator const ScriptValue&() const { return value; }  // NOLINT: implicit on purpose
};

// The four shapes of exported methods.
enum class RCTMethodKind {
    Void,      // returns nothing to the script
    Promise,   // ends with a resolve and a reject block; the script gets a Promise
    Callback,  // ends with one callback block
    Sync,      // answers a value at once
};
const char* RCTMethodKindName(RCTMethodKind kind);

// Arguments of a script call that do not fit the method are an error of this domain; its
// description (the method, the argument and what it had to be) becomes a TypeError in the
// calling script.
inline const char* const RCTArgumentErrorDomain = "RCTArgumentErrorDomain";

// The blocks handed to one invocation.
struct RCTMethodBlocks {
    RCTPromiseResolveBlock resolve;
    RCTPromiseRejectBlock reject;
    RCTResponseSenderBlock callback;
};

// One exported method. `prepare` checks and converts the script's arguments (on the
// script thread) and answers the call to make on the module's queue; arguments that do
// not fit answer an empty call and set *error (never null) to an RCTArgumentErrorDomain
// error. A missing (undefined) argument arrives as a discarded value.
struct RCTMethodInfo {
    using Invocation = std::function<ScriptValue(RCTBridgeModule& module, const RCTMethodBlocks& blocks)>;
    std::string name;
    RCTMethodKind kind = RCTMethodKind::Void;
    size_t arity = 0;
    std::function<Invocation(const std::vector<ScriptValue>& arguments, NSErrorPtr* error)> prepare;
};

// Conversion of one script argument to a C++ parameter type.
template <class T, class Enable = void>
struct RCTArgument;

template <>
struct RCTArgument<std::string> {
    static constexpr const char* expected = "a string";
    static std::optional<std::string> from(const ScriptValue& v) {
        if (v.is_string())
            return v.get<std::string>();
        return std::nullopt;
    }
};
template <class T>
struct RCTArgument<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* expected = "a number";
    static std::optional<T> from(const ScriptValue& v) {
        if (!v.is_number())
            return std::nullopt;
        return static_cast<T>(v.get<double>());
    }
};
// Tags, counts, sizes and indexes: the number's whole part, refused when the parameter's
// type cannot hold it (script::integerFromValue).
template <class T>
struct RCTArgument<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* expected = std::is_signed_v<T> ? "a number within the integer range"
                                                                : "a number from 0 within the integer range";
    static std::optional<T> from(const ScriptValue& v) { return script::integerFromValue<T>(v); }
};
template <>
struct RCTArgument<bool> {
    static constexpr const char* expected = "a boolean";
    static std::optional<bool> from(const ScriptValue& v) {
        if (v.is_boolean())
            return v.get<bool>();
        if (v.is_number())
            return v.get<double>() != 0;
        return std::nullopt;
    }
};
template <>
struct RCTArgument<ScriptValue> {
    static constexpr const char* expected = "a value";
    static std::optional<ScriptValue> from(const ScriptValue& v) {
        if (v.is_discarded())
            return ScriptValue();
        return v;
    }
};
template <>
struct RCTArgument<ScriptMap> {
    static constexpr const char* expected = "a map";
    static std::optional<ScriptMap> from(const ScriptValue& v) {
        if (v.is_object())
            return ScriptMap{v};
        return std::nullopt;
    }
};
template <>
struct RCTArgument<ScriptArray> {
    static constexpr const char* expected = "an array";
    static std::optional<ScriptArray> from(const ScriptValue& v) {
        if (v.is_array())
            return ScriptArray{v};
        return std::nullopt;
    }
};
// A nullable parameter: null or a missing argument give an empty optional.
template <class T>
struct RCTArgument<std::optional<T>> {
    static constexpr const char* expected = RCTArgument<T>::expected;
    static std::optional<std::optional<T>> from(const ScriptValue& v) {
        if (v.is_null() || v.is_discarded())
            return std::optional<T>();
        auto value = RCTArgument<T>::from(v);
        if (!value)
            return std::nullopt;
        return std::optional<T>(std::move(*value));
    }
};

namespace rct_detail {

template <size_t I, class Tuple, bool = (I < std::tuple_size_v<Tuple>)>
struct ElementOr {
    using type = void;
};
template <size_t I, class Tuple>
struct ElementOr<I, Tuple, true> {
    using type = std::tuple_element_t<I, Tuple>;
};

NSErrorPtr argumentError(const std::string& description);

// The argument converted, or none with *error set unless an earlier argument set it.
template <class T>
std::optional<T> convertArgument(const std::vector<ScriptValue>& arguments, size_t index,
                                 const std::string& method, NSErrorPtr* error) {
    static const ScriptValue missing(ScriptValue::value_t::discarded);
    const ScriptValue& value = index < arguments.size() ? arguments[index] : missing;
    auto converted = RCTArgument<T>::from(value);
    if (!converted && !*error) {
        // A number that was refused is named, so the script sees which one.
        std::string got = value.is_number() ? value.dump() : script::describeType(value);
        *error = argumentError(method + ": argument " + std::to_string(index + 1) + " must be " +
                               RCTArgument<T>::expected + ", got " + got);
    }
    return converted;
}

template <class R>
ScriptValue resultValue(R&& result) {
    return ScriptValue(std::forward<R>(result));
}

template <class Module, class Fn, class R, class... A>
RCTMethodInfo makeMethod(std::string name, Fn fn) {
    using Args = std::tuple<std::decay_t<A>...>;
    constexpr size_t n = sizeof...(A);
    constexpr bool isPromise =
        std::is_same_v<typename ElementOr<n - 2, Args>::type, RCTPromiseResolveBlock> &&
        std::is_same_v<typename ElementOr<n - 1, Args>::type, RCTPromiseRejectBlock>;
    constexpr bool isCallback =
        !isPromise && std::is_same_v<typename ElementOr<n - 1, Args>::type, RCTResponseSenderBlock>;
    constexpr size_t arity = isPromise ? n - 2 : isCallback ? n - 1 : n;
    static_assert(!(isPromise || isCallback) || std::is_void_v<R>,
                  "promise and callback methods answer through their blocks and return void");

    RCTMethodInfo info;
    info.name = name;
    info.kind = isPromise           ? RCTMethodKind::Promise
                : isCallback        ? RCTMethodKind::Callback
                : std::is_void_v<R> ? RCTMethodKind::Void
                                    : RCTMethodKind::Sync;
    info.arity = arity;
    info.prepare = [name, fn](const std::vector<ScriptValue>& arguments,
                              NSErrorPtr* error) -> RCTMethodInfo::Invocation {
        if (arguments.size() > arity) {
            *error = argumentError(name + ": expects " + std::to_string(arity) + " argument" +
                                   (arity == 1 ? "" : "s") + ", got " + std::to_string(arguments.size()));
            return {};
        }
        return [&]<size_t... I>(std::index_sequence<I...>)->RCTMethodInfo::Invocation {
            // A braced list converts in order, so the first argument that does not fit is
            // the one reported.
            std::tuple<std::optional<std::tuple_element_t<I, Args>>...> converted{
                convertArgument<std::tuple_element_t<I, Args>>(arguments, I, name, error)...};
            if (*error)
                return {};
            auto values = std::make_tuple(std::move(*std::get<I>(converted))...);
            return [fn, values = std::move(values)](RCTBridgeModule& base,
                                                    const RCTMethodBlocks& blocks) -> ScriptValue {
                auto& module = static_cast<Module&>(base);
                if constexpr (isPromise) {
                    (module.*fn)(std::get<I>(values)..., blocks.resolve, blocks.reject);
                    return ScriptValue();
                } else if constexpr (isCallback) {
                    (module.*fn)(std::get<I>(values)..., blocks.callback);
                    return ScriptValue();
                } else if constexpr (std::is_void_v<R>) {
                    (module.*fn)(std::get<I>(values)...);
                    return ScriptValue();
                } else {
                    return resultValue((module.*fn)(std::get<I>(values)...));
                }
            };
        }
        (std::make_index_sequence<arity>());
    };
    return info;
}

}  // namespace rct_detail

// Collects a module's exported methods. The shape of each follows from its signature:
// ending with (RCTPromiseResolveBlock, RCTPromiseRejectBlock) is a promise method, ending
// with RCTResponseSenderBlock a callback method, returning a value a synchronous method,
// anything else a method without result. Parameters may be std::string, numbers, bool,
// ScriptValue (anything), ScriptMap, ScriptArray, or std::optional of those (nullable).
class RCTMethodExporter {
public:
    template <class C, class R, class... A>
    void method(const std::string& name, R (C::*fn)(A...)) {
        add(rct_detail::makeMethod<C, R (C::*)(A...), R, A...>(name, fn));
    }
    template <class C, class R, class... A>
    void method(const std::string& name, R (C::*fn)(A...) const) {
        add(rct_detail::makeMethod<C, R (C::*)(A...) const, R, A...>(name, fn));
    }
    // A method whose table entry is built by hand.
    void add(RCTMethodInfo info);

    const std::vector<RCTMethodInfo>& methods() const { return methods_; }

private:
    std::vector<RCTMethodInfo> methods_;
};

// The queue value that means "on the script thread": methods then run inline, in the
// order the scripts call them.
dispatch_queue_t RCTJSThread();

// Base of every native module. The registry makes one instance per script instance
// (a reload makes new ones).
class RCTBridgeModule : public NSObject {
public:
    // Adds the methods the scripts may call.
    virtual void exportMethods(RCTMethodExporter& exporter) {}
    // Plain values the scripts read as properties of the module (read once, on the
    // module's queue, when a script first touches the module).
    virtual ScriptValue constantsToExport() { return ScriptValue::object(); }
    // Where the methods run: dispatch_get_main_queue(), RCTJSThread(), or any queue.
    // By default the module gets a serial queue of its own.
    virtual dispatch_queue_t methodQueue();
    // The module has its name and instance: set-up that needs them (reading the host's
    // launch options, listening from the start). Runs once, on the thread that made the
    // module, before any script call reaches it.
    virtual void initialize() {}
    // The script instance is going away; the module will get no more calls.
    virtual void invalidate() {}

    // The name the scripts know the module by (set when the registry makes it).
    const std::string& moduleName() const { return moduleName_; }
    // The script instance the module serves; empty once the instance is gone.
    std::shared_ptr<RCTInstance> instance() const { return instance_.lock(); }
    // Main thread: the mounted view of any surface of the instance with this tag (the UI
    // manager's registry); nil when none is, or the instance is gone.
    std::shared_ptr<UIView> viewForReactTag(long tag) const;

    // Called by the registry.
    void attach(const std::string& name, std::weak_ptr<RCTInstance> instance);

private:
    std::string moduleName_;
    std::weak_ptr<RCTInstance> instance_;
    dispatch_queue_t ownQueue_;
};

// A registered module class: how the registry names and makes it.
struct RCTModuleClass {
    std::string className;
    // The name the module declares; empty to be known by its class name.
    std::string declaredName;
    std::function<std::shared_ptr<RCTBridgeModule>()> make;

    // The declared name, else the class name less the prefix "RCT" where it has one.
    std::string moduleName() const;
};

std::string RCTBridgeModuleNameForClass(const std::string& className, const std::string& declaredName = {});

// The process-wide list of module classes, filled as classes register.
void RCTRegisterModule(RCTModuleClass moduleClass);
std::vector<RCTModuleClass> RCTGetModuleClasses();

template <class T>
RCTModuleClass RCTModuleClassOf(const std::string& className, const std::string& declaredName = {}) {
    return RCTModuleClass{className, declaredName, [] { return std::make_shared<T>(); }};
}
template <class T>
void RCTRegisterModule(const std::string& className, const std::string& declaredName = {}) {
    RCTRegisterModule(RCTModuleClassOf<T>(className, declaredName));
}

// Registers a module class when its translation unit is loaded, as RCT_EXPORT_MODULE(Class)
// or RCT_EXPORT_MODULE(Class, "DeclaredName"), at namespace scope in the .cpp. A static
// library drops object files that nothing references: a module living in one must be
// referenced (or registered by calling RCTRegisterModule<T>) from code that is linked in.
#define RCT_EXPORT_MODULE(Class, ...)                                \
    [[maybe_unused]] static const bool rct_registered_##Class = [] { \
        RCTRegisterModule<Class>(#Class __VA_OPT__(, ) __VA_ARGS__); \
        return true;                                                 \
    }()
