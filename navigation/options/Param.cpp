/*
 * Reads the leaves of an options tree as typed results. The number and text readers go through
 * helpers that answer an empty optional for nothing stored, null or a wrong type; get raises for
 * an unset object and otherwise turns that into the type's empty value, while withDefault turns it
 * into the default. The consumed flag is not looked at, so a consumed value still reads. Images
 * differ: their file is read on first demand.
 */
#include "navigation/options/Param.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/NSException.h"

void Param::raiseNothingStored() {
    NSException::raise(kParamGetExceptionName, kParamGetExceptionReason);
}

const ScriptValue& ScriptParam::getValue() const {
    if (!value_)
        raiseNothingStored();
    return *value_;
}

std::optional<double> ScriptParam::storedNumber() const {
    if (!value_)
        return std::nullopt;
    if (value_->is_boolean())
        return value_->get<bool>() ? 1.0 : 0.0;
    if (value_->is_number())
        return value_->get<double>();
    return std::nullopt;
}

std::optional<std::string> ScriptParam::storedString() const {
    if (!value_ || !value_->is_string())
        return std::nullopt;
    return value_->get<std::string>();
}

std::optional<bool> Bool::storedBool() const {
    auto number = storedNumber();
    if (!number)
        return std::nullopt;
    return *number != 0;
}

std::optional<bool> Bool::withDefault(const std::optional<bool>& defaultValue) const {
    auto stored = storedBool();
    return stored ? stored : defaultValue;
}

bool Bool::isFalse() const {
    // An empty optional is not equal to false, so null and non-numbers are not false here either,
    // although get answers false for them.
    return storedBool() == false;
}

double Double::get() const {
    if (!isSet())
        raiseNothingStored();
    // A stored null or string passes the check above, because isSet asks only whether something is
    // stored, and comes out as 0.
    return scaled(storedNumber().value_or(0));
}

std::optional<double> Double::withDefault(const std::optional<double>& defaultValue) const {
    auto stored = storedNumber();
    if (stored)
        return scaled(*stored);
    // The default is scaled as a stored number is: in a TimeInterval, 300 answers 0.3 and 60000 is
    // cut to 10.
    if (defaultValue)
        return scaled(*defaultValue);
    return std::nullopt;
}

namespace {

// Any number as an unsigned integer without undefined conversions: fractions are cut,
// negative integers wrap as the platform's unsigned reading does, and what cannot be
// represented answers 0.
unsigned long toUnsigned(const ScriptValue& value) {
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned())
        return value.get<unsigned long>();
    if (value.is_number_integer())
        return static_cast<unsigned long>(value.get<long long>());
    double number = value.get<double>();
    // Written as a negated range so that NaN, which fails both comparisons, ends here too. Both
    // limits lie just inside the signed and unsigned 64-bit ranges.
    if (!(number > -9.2e18 && number < 1.8e19))
        return 0;
    // Converting a negative double straight to unsigned is undefined, so it goes through a signed
    // integer: -1.7 is cut to -1, which wraps to the largest unsigned long.
    if (number < 0)
        return static_cast<unsigned long>(static_cast<long long>(number));
    return static_cast<unsigned long>(number);
}

}  // namespace

std::optional<unsigned long> IntNumber::storedUnsigned() const {
    const auto& stored = value();
    if (!stored || !(stored->is_number() || stored->is_boolean()))
        return std::nullopt;
    return toUnsigned(*stored);
}

unsigned long IntNumber::get() const {
    if (!isSet())
        raiseNothingStored();
    return storedUnsigned().value_or(0);
}

unsigned long IntNumber::withDefault(unsigned long defaultValue) const {
    return storedUnsigned().value_or(defaultValue);
}

std::optional<unsigned long> IntNumber::withDefault(const std::optional<unsigned long>& defaultValue) const {
    auto stored = storedUnsigned();
    return stored ? stored : defaultValue;
}

double Number::get() const {
    if (!isSet())
        raiseNothingStored();
    return storedNumber().value_or(0);
}

std::optional<double> Number::withDefault(const std::optional<double>& defaultValue) const {
    auto stored = storedNumber();
    return stored ? stored : defaultValue;
}

long Enum::get() const {
    if (!isSet())
        raiseNothingStored();
    auto string = storedString();
    return string ? convertString(*string) : 0;
}

long Enum::withDefault(long defaultValue) const {
    auto string = storedString();
    return string ? convertString(*string) : defaultValue;
}

std::string Text::get() const {
    if (!isSet())
        raiseNothingStored();
    return storedString().value_or("");
}

std::optional<std::string> Text::withDefault(const std::optional<std::string>& defaultValue) const {
    auto stored = storedString();
    return stored ? stored : defaultValue;
}

const ScriptValue& CVXDictionary::get() const {
    // Static because get answers a reference, which must stay valid after the call.
    static const ScriptValue emptyMap = ScriptValue::object();
    const ScriptValue& stored = getValue();
    return stored.is_object() ? stored : emptyMap;
}

ScriptValue CVXDictionary::withDefault(const ScriptValue& defaultValue) const {
    const auto& stored = value();
    return stored && stored->is_object() ? *stored : defaultValue;
}

void ImageParam::readSource() const {
    // The source is taken out before loading, so the file is read at most once: after a failed
    // load, value() finds no source and answers nil without trying again.
    auto source = std::move(*source_);
    source_.reset();
    image_ = options_platform::loadImage(source);
}

std::string Color::description() const {
    CVXColorRef color = withDefault(nullptr);
    if (!color)
        return "(null)";
    double red = 0, green = 0, blue = 0;
    color->getRed(&red, &green, &blue, nullptr);
    // Rounds to the nearest byte: 0.5 gives 127.5, hence 128, printed as 80. The masks below keep
    // two digits for a component outside 0 to 1, so the text always fits the buffer.
    auto byte = [](double component) { return std::lround(static_cast<float>(component * 255)); };
    char text[16];
    std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", static_cast<unsigned long>(byte(red)) & 0xff,
                  static_cast<unsigned long>(byte(green)) & 0xff,
                  static_cast<unsigned long>(byte(blue)) & 0xff);
    return text;
}
