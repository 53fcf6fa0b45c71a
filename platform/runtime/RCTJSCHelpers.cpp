/*
 * Carries values both ways between JavaScriptCore and ScriptValue, and turns thrown values into
 * readable text. On the way in, toScriptValue converts primitives directly and sends objects
 * through the engine's JSON text, which is checked for depth and only then parsed; on the way out,
 * fromScriptValue passes maps and lists as JSON again. Engine strings go through one UTF-16 to
 * UTF-8 routine that either replaces lone surrogates or refuses them. A refused conversion answers
 * false with a reason, which for an engine exception comes from describeException. No state is
 * kept between calls.
 */
#include "platform/runtime/RCTJSCHelpers.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/foundation/ScriptNumber.h"

namespace rct_jsc {

namespace {

// The lead byte carries the top bits and each byte after it six more: U+20AC becomes E2 82 AC.
// Nothing is validated here, so the caller must have joined or replaced surrogates already.
void appendUTF8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The engine's own UTF-8 conversion stops at a lone surrogate and answers the text cut
// short there; this one goes through the UTF-16 units itself.
bool convertToUTF8(JSStringRef ref, std::string& out, bool replaceLoneSurrogates) {
    // Cleared before the null test, so a null string counts as converted and gives empty text even
    // when `out` held something.
    out.clear();
    if (!ref)
        return true;
    const JSChar* units = JSStringGetCharactersPtr(ref);
    size_t length = JSStringGetLength(ref);
    // One byte per unit is exact for ASCII and only a starting size for other text, which can take
    // up to three bytes per unit.
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t code = units[i];
        bool high = code >= 0xD800 && code <= 0xDBFF;
        // The bounds test comes first, so a high surrogate in the last position is not paired with
        // a unit past the end; it falls through to the lone-surrogate branch.
        if (high && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra increment skips the low half, which would otherwise be seen as a lone
            // surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // On refusal `out` keeps the text before the surrogate, so callers must not use it
            // after a false answer.
            if (!replaceLoneSurrogates)
                return false;
            code = 0xFFFD;
        }
        appendUTF8(out, code);
    }
    return true;
}

}  // namespace

std::string String::str() const {
    std::string out;
    convertToUTF8(ref_, out, true);
    return out;
}

bool String::strictUTF8(std::string& out) const {
    return convertToUTF8(ref_, out, false);
}

// Uses the script's own string conversion, which can run a toString() and throw. The exception is
// dropped and the result is then empty, so a caller cannot tell a failure from an empty string.
std::string toStdString(JSContextRef ctx, JSValueRef value) {
    JSValueRef exception = nullptr;
    JSStringRef ref = JSValueToStringCopy(ctx, value, &exception);
    if (!ref)
        return {};
    return String::adopt(ref).str();
}

namespace {

// Whether maps and lists in the JSON text nest deeper than `limit`. The text is the engine's
// own serialisation, so brackets outside strings are exactly its nesting. Counted before the
// value is built, since nothing may walk it recursively; the parser's own filter callback
// is no help here, as it rescans a list after each of its elements.
bool nestsDeeperThan(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : json) {
        // Brackets inside a string do not count, and an escaped quote does not end it: in ["]\""]
        // only the outer pair changes the depth. Going byte by byte is enough, because the bytes
        // of a multi-byte UTF-8 character never equal an ASCII one.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // The outermost bracket is level 1, so with a limit of 2 the text [[1]] passes and [[[
            // answers true at its third bracket, without reading on.
            if (++depth > limit)
                return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Whole numbers below 2^53 in magnitude become integers, so 3.0 is stored as 3 and negative zero
// as 0. From 2^53 on, where doubles no longer hold every integer, and for fractions, the double is
// kept.
ScriptValue numberValue(double number) {
    if (!std::isfinite(number))
        return ScriptValue();  // as JSON does
    if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
        return ScriptValue(static_cast<int64_t>(number));
    }
    return ScriptValue(number);
}

}  // namespace

namespace {
// Always answers false, so a caller can return its result directly. With no error slot the reason
// is dropped.
bool refuseConversion(NSErrorPtr* error, const std::string& reason) {
    if (error)
        *error = NSError::errorWithDomain(kScriptValueErrorDomain, 1, {{NSLocalizedDescriptionKey, reason}});
    return false;
}
}  // namespace

bool toScriptValue(JSContextRef ctx, JSValueRef value, ScriptValue& out, NSErrorPtr* error) {
    switch (JSValueGetType(ctx, value)) {
        case kJSTypeUndefined:
            // Discarded stands for undefined and stays distinct from null; fromScriptValue maps
            // each back to its own engine value.
            out = ScriptValue(ScriptValue::value_t::discarded);
            return true;
        case kJSTypeNull:
            out = ScriptValue();
            return true;
        case kJSTypeBoolean:
            out = JSValueToBoolean(ctx, value);
            return true;
        case kJSTypeNumber:
            out = numberValue(JSValueToNumber(ctx, value, nullptr));
            return true;
        case kJSTypeString: {
            std::string text;
            // Converted into a local first, so a refused string leaves `out` as it was.
            if (!String::adopt(JSValueToStringCopy(ctx, value, nullptr)).strictUTF8(text)) {
                return refuseConversion(error, "a text with a lone surrogate, which has no UTF-8 form");
            }
            out = std::move(text);
            return true;
        }
        case kJSTypeObject: {
            // The engine reports functions as objects too, so they are picked out before the JSON
            // step and treated like undefined.
            if (JSObjectIsFunction(ctx, JSValueToObject(ctx, value, nullptr))) {
                out = ScriptValue(ScriptValue::value_t::discarded);
                return true;
            }
            JSValueRef exception = nullptr;
            JSStringRef json = JSValueCreateJSONString(ctx, value, 0, &exception);
            // A cycle or a throwing getter sets the exception. A null string without one means the
            // object has no JSON form, for example when its toJSON() returns undefined. The string
            // is not yet owned by a String here, so this path releases it by hand.
            if (exception || !json) {
                if (json)
                    JSStringRelease(json);
                return refuseConversion(
                    error, exception ? describeException(ctx, exception).message : "not convertible to JSON");
            }
            auto text = String::adopt(json).str();
            if (nestsDeeperThan(text, kMaxScriptValueDepth)) {
                return refuseConversion(
                    error, "nested deeper than " + std::to_string(kMaxScriptValueDepth) + " levels");
            }
            out = ScriptValue::parse(text, nullptr, false);
            // Parsing runs with exceptions off and reports failure as a discarded value. Without
            // this test a failed parse would pass for undefined.
            if (out.is_discarded()) {
                return refuseConversion(error, "not convertible to JSON");
            }
            return true;
        }
        default:
            // Symbols and big integers have no script-value form.
            out = ScriptValue(ScriptValue::value_t::discarded);
            return true;
    }
}

JSValueRef fromScriptValue(JSContextRef ctx, const ScriptValue& value) {
    switch (value.type()) {
        case ScriptValue::value_t::discarded:
            return JSValueMakeUndefined(ctx);
        case ScriptValue::value_t::null:
            return JSValueMakeNull(ctx);
        case ScriptValue::value_t::boolean:
            return JSValueMakeBoolean(ctx, value.get<bool>());
        case ScriptValue::value_t::number_integer:
        case ScriptValue::value_t::number_unsigned:
        case ScriptValue::value_t::number_float:
            // Engine numbers are doubles, so integers beyond 2^53 may be rounded: 9007199254740993
            // arrives as 9007199254740992.
            return JSValueMakeNumber(ctx, value.get<double>());
        case ScriptValue::value_t::string: {
            String text(value.get_ref<const std::string&>());
            return JSValueMakeString(ctx, text.get());
        }
        default: {
            // Maps and lists are written as compact JSON for the engine to parse. The replace
            // handler substitutes invalid UTF-8 bytes instead of throwing; JSON the engine cannot
            // parse gives undefined.
            String json(value.dump(-1, ' ', false, ScriptValue::error_handler_t::replace));
            JSValueRef result = JSValueMakeFromJSONString(ctx, json.get());
            return result ? result : JSValueMakeUndefined(ctx);
        }
    }
}

// No exception slot is passed, so an error thrown by a getter is not reported to the caller.
JSValueRef property(JSContextRef ctx, JSObjectRef object, const char* name) {
    String key(name);
    return JSObjectGetProperty(ctx, object, key.get(), nullptr);
}

void setProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value,
                 JSPropertyAttributes attributes) {
    String key(name);
    JSObjectSetProperty(ctx, object, key.get(), value, attributes, nullptr);
}

// The constructor is looked up on the global object at each call, so scripts can test the result
// with instanceof. If `type` is missing there, is not a constructor or throws, a plain Error with
// the same message is made instead.
JSObjectRef makeError(JSContextRef ctx, const std::string& message, const char* type) {
    String text(message);
    JSValueRef argument = JSValueMakeString(ctx, text.get());
    JSValueRef constructor = property(ctx, JSContextGetGlobalObject(ctx), type);
    if (JSValueIsObject(ctx, constructor)) {
        JSObjectRef object = JSValueToObject(ctx, constructor, nullptr);
        JSValueRef exception = nullptr;
        JSObjectRef error = JSObjectCallAsConstructor(ctx, object, 1, &argument, &exception);
        if (error && !exception)
            return error;
    }
    return JSObjectMakeError(ctx, 1, &argument, nullptr);
}

ExceptionInfo describeException(JSContextRef ctx, JSValueRef exception) {
    ExceptionInfo info;
    if (!exception)
        return info;
    // Scripts can throw any value: for throw "boom" the text is all there is, and the other fields
    // keep their defaults.
    if (!JSValueIsObject(ctx, exception)) {
        info.message = toStdString(ctx, exception);
        return info;
    }
    JSObjectRef object = JSValueToObject(ctx, exception, nullptr);
    JSValueRef message = property(ctx, object, "message");
    // An object without a message property, such as a thrown plain map, is described by its string
    // conversion.
    info.message = JSValueIsUndefined(ctx, message) ? toStdString(ctx, exception) : toStdString(ctx, message);
    JSValueRef name = property(ctx, object, "name");
    if (JSValueIsString(ctx, name)) {
        auto prefix = toStdString(ctx, name);
        // The name "TypeError" and the message "x is not a function" give "TypeError: x is not a
        // function".
        if (!prefix.empty())
            info.message = prefix + ": " + info.message;
    }
    JSValueRef url = property(ctx, object, "sourceURL");
    if (JSValueIsString(ctx, url))
        info.sourceURL = toStdString(ctx, url);
    // A script may set these to anything: only a line number that is one counts.
    auto position = [&](const char* name) {
        JSValueRef value = property(ctx, object, name);
        double number = JSValueIsNumber(ctx, value) ? JSValueToNumber(ctx, value, nullptr) : 0;
        // NaN and anything below 1 fail the comparison and give 0, as does a number that does not
        // convert to int; describe() leaves out a position of 0.
        return number >= 1 ? script::integerFromNumber<int>(number).value_or(0) : 0;
    };
    info.line = position("line");
    info.column = position("column");
    JSValueRef stack = property(ctx, object, "stack");
    if (JSValueIsString(ctx, stack))
        info.stack = toStdString(ctx, stack);
    return info;
}

// Gives "boom (at app.js:12:5)" when everything is known. Without a source URL the line and column
// are left out too.
std::string ExceptionInfo::describe() const {
    std::string text = message;
    if (!sourceURL.empty()) {
        text += " (at " + sourceURL;
        if (line > 0)
            text += ":" + std::to_string(line);
        if (column > 0)
            text += ":" + std::to_string(column);
        text += ")";
    }
    return text;
}

}  // namespace rct_jsc
