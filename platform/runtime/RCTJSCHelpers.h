#pragma once

// Conversions between the script engine's values and script values. Internal to the
// runtime: only the script thread calls these.

#include <JavaScriptCore/JavaScript.h>

#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/ScriptValue.h"

namespace rct_jsc {

// Owns a JSStringRef.
class String {
public:
    explicit String(const char* text) : ref_(JSStringCreateWithUTF8CString(text)) {}
    explicit String(const std::string& text) : ref_(JSStringCreateWithUTF8CString(text.c_str())) {}
    // Adopts a string that the engine answered with a +1 reference.
    static String adopt(JSStringRef ref) { return String(ref); }
    ~String() {
        if (ref_)
            JSStringRelease(ref_);
    }
    String(String&& other) noexcept : ref_(other.ref_) { other.ref_ = nullptr; }
    String(const String&) = delete;
    String& operator=(const String&) = delete;
    JSStringRef get() const { return ref_; }
    // UTF-8; a lone surrogate (which has no UTF-8 form) becomes U+FFFD.
    std::string str() const;
    // UTF-8; NO, and `out` incomplete, for a string with a lone surrogate.
    bool strictUTF8(std::string& out) const;

private:
    explicit String(JSStringRef ref) : ref_(ref) {}
    JSStringRef ref_ = nullptr;
};

std::string toStdString(JSContextRef ctx, JSValueRef value);

// How deep maps and arrays from the scripts may nest (the outermost one is level 1). Native
// code copies, compares and prints script values recursively, so a deeper value would run
// the thread out of stack; this bound leaves room for the deepest view tree the runtime
// reads (128 nodes, each a map in a list: RCTViewTree.cpp) and for any real data.
inline constexpr int kMaxScriptValueDepth = 512;

// undefined (and functions, symbols) become a discarded value; objects and arrays go
// through JSON. Answers false, with an error of kScriptValueErrorDomain whose description
// says why, when the value cannot be converted (a cyclic structure, a getter that throws,
// nesting beyond kMaxScriptValueDepth).
inline const char* const kScriptValueErrorDomain = "ScriptValueConversionErrorDomain";
bool toScriptValue(JSContextRef ctx, JSValueRef value, ScriptValue& out, NSErrorPtr* error = nullptr);
JSValueRef fromScriptValue(JSContextRef ctx, const ScriptValue& value);

JSValueRef property(JSContextRef ctx, JSObjectRef object, const char* name);
void setProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value,
                 JSPropertyAttributes attributes = kJSPropertyAttributeNone);

// A new error of the global constructor `type` ("Error", "TypeError", ...).
JSObjectRef makeError(JSContextRef ctx, const std::string& message, const char* type = "Error");

// What an exception says: its message, and where it was raised when the engine knows.
struct ExceptionInfo {
    std::string message;
    std::string sourceURL;
    int line = 0;
    int column = 0;
    std::string stack;
    // "message (at url:line:column)" for the log.
    std::string describe() const;
};
ExceptionInfo describeException(JSContextRef ctx, JSValueRef exception);

}  // namespace rct_jsc
