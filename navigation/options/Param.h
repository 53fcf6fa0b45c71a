#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "navigation/options/CVXConvert.h"
#include "navigation/options/OptionsPlatform.h"
#include "navigation/options/Uncounted.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

// The leaves of an options tree. Each value object knows whether it holds a value,
// answers it or a default, and can be consumed so that a one-shot option takes effect
// once. Value objects are shared by reference between trees (merges hand the very
// object over), so consuming one through any tree consumes it in all of them.
//
// Readings at a glance:
//   hasValue     stored and not consumed (merges and copies go by this)
//   get          the stored value, consumed or not; raises "Param get" when nothing is
//                stored, except Bool, Color and Image, which answer false / nil
//   withDefault  the stored value, consumed or not, else the default
// A JSON null from the scripts is stored: hasValue is true and it wins merges. The
// typed readers read it as "no value": get answers the type's empty value (false, 0,
// "", an empty map) without raising, withDefault answers the default.

inline constexpr const char* kParamGetExceptionName = "Param get";
inline constexpr const char* kParamGetExceptionReason = "value does not exists";

class Param : public NSObject {
public:
    // Whether an object is stored, the script's null marker included, consumed or not.
    virtual bool isSet() const = 0;
    virtual bool hasValue() const { return isSet() && !consumed_; }
    // An object that holds nothing stays as it is, so that one empty object of a class
    // can stand in every tree (sharedEmpty).
    void consume() { setConsumed(true); }
    bool consumed() const { return consumed_; }
    void setConsumed(bool consumed) {
        if (!isSet())
            return;
        if (consumed && !consumed_)
            ++consumptions_;
        consumed_ = consumed;
    }
    // Counts the values consumed so far in the process: an options object that held no
    // consumed value when the count was N holds none while it is still N.
    static unsigned long consumptions() { return consumptions_; }

    // A new object of the same class with the same stored value and consumed flag.
    virtual std::shared_ptr<Param> copyParam() const = 0;

protected:
    [[noreturn]] static void raiseNothingStored();
    void copyStateFrom(const Param& other) {
        consumed_ = false;
        setConsumed(other.consumed_);
    }

private:
    // Options trees live on the main thread.
    static inline unsigned long consumptions_ = 1;
    bool consumed_ = false;
};

// Gives a concrete value class its typed copy() and withValue().
template <class Derived, class Base>
class ParamClass : public Base {
public:
    using Base::Base;

    template <class... Args>
    static std::shared_ptr<Derived> withValue(Args&&... args) {
        return std::make_shared<Derived>(std::forward<Args>(args)...);
    }
    std::shared_ptr<Derived> copy() const { return std::static_pointer_cast<Derived>(copyParam()); }
    std::shared_ptr<Param> copyParam() const override {
        auto copied = std::make_shared<Derived>();
        copied->assign(static_cast<const Derived&>(*this));
        return copied;
    }
};

// A value that holds a script value (number, string, map or the null marker).
class ScriptParam : public Param {
public:
    ScriptParam() = default;
    explicit ScriptParam(std::optional<ScriptValue> value) : value_(std::move(value)) {}

    bool isSet() const override { return value_.has_value(); }
    // Holds the script's null marker.
    bool isNull() const { return value_ && value_->is_null(); }
    const std::optional<ScriptValue>& value() const { return value_; }
    // The stored object; raises "Param get" when nothing is stored.
    const ScriptValue& getValue() const;
    // The stored object as the scripts gave it (consumed or not), else the default: what an
    // enumeration option hands its converter, which reads a name or a number.
    ScriptValue objectWithDefault(const ScriptValue& defaultValue) const {
        return value_.value_or(defaultValue);
    }

protected:
    void assign(const ScriptParam& other) {
        value_ = other.value_;
        copyStateFrom(other);
    }
    // The stored number (booleans count as 0 and 1); nothing for no value, null or a non-number.
    std::optional<double> storedNumber() const;
    std::optional<std::string> storedString() const;

private:
    std::optional<ScriptValue> value_;
};

// A value that holds a platform object (colour, image).
template <class T>
class ObjectParam : public Param {
public:
    ObjectParam() = default;
    explicit ObjectParam(std::shared_ptr<T> value) : value_(std::move(value)) {}

    bool isSet() const override { return value_ != nullptr; }
    const std::shared_ptr<T>& value() const { return value_; }

protected:
    void assign(const ObjectParam& other) {
        value_ = other.value_;
        copyStateFrom(other);
    }

private:
    std::shared_ptr<T> value_;
};

class Bool : public ParamClass<Bool, ScriptParam> {
public:
    using ParamClass::ParamClass;
    static std::shared_ptr<Bool> withBOOL(bool value) { return withValue(ScriptValue(value)); }

    // False when nothing is stored; never raises.
    bool get() const { return storedBool().value_or(false); }
    bool withDefault(bool defaultValue) const { return storedBool().value_or(defaultValue); }
    std::optional<bool> withDefault(const std::optional<bool>& defaultValue) const;
    // A value is stored and it is false (consumed or not); an empty Bool is not false.
    bool isFalse() const;
    const ScriptValue& getValue() const { return ScriptParam::getValue(); }

private:
    std::optional<bool> storedBool() const;
};

class Double : public ParamClass<Double, ScriptParam> {
public:
    using ParamClass::ParamClass;

    double get() const;
    double withDefault(double defaultValue) const { return scaled(storedNumber().value_or(defaultValue)); }
    std::optional<double> withDefault(const std::optional<double>& defaultValue) const;

protected:
    // How a stored number (or a default) becomes the answer.
    virtual double scaled(double number) const { return number; }
};

// Milliseconds in the map, seconds out; a default is given in milliseconds too. These are
// the durations and start delays of animations: one counts for at most kLongest seconds,
// so that a script's 1e9 or 1e300 cannot hold a transition, and the command waiting for
// it, for ever.
class TimeInterval : public ParamClass<TimeInterval, Double> {
public:
    using ParamClass::ParamClass;
    static constexpr double kLongest = 10;

protected:
    double scaled(double milliseconds) const override { return std::min(milliseconds / 1000, kLongest); }
};

class IntNumber : public ParamClass<IntNumber, ScriptParam> {
public:
    using ParamClass::ParamClass;

    unsigned long get() const;
    unsigned long withDefault(unsigned long defaultValue) const;
    std::optional<unsigned long> withDefault(const std::optional<unsigned long>& defaultValue) const;

private:
    std::optional<unsigned long> storedUnsigned() const;
};

class Number : public ParamClass<Number, ScriptParam> {
public:
    using ParamClass::ParamClass;

    double get() const;
    double withDefault(double defaultValue) const { return storedNumber().value_or(defaultValue); }
    std::optional<double> withDefault(const std::optional<double>& defaultValue) const;
};

// A drawer open-gesture mask.
class SideMenuOpenMode : public ParamClass<SideMenuOpenMode, Number> {
public:
    using ParamClass::ParamClass;
};

// A string naming an enumeration value; subclasses convert it through their table.
class Enum : public ParamClass<Enum, ScriptParam> {
public:
    using ParamClass::ParamClass;

    long get() const;
    // The default is answered as given, never converted.
    long withDefault(long defaultValue) const;
    virtual long convertString(const std::string& string) const { return 0; }
};

class BottomTabsAttachMode : public ParamClass<BottomTabsAttachMode, Enum> {
public:
    using ParamClass::ParamClass;
    long convertString(const std::string& string) const override { return AttachMode(string); }
    // "together" 0, "afterInitialTab" 1, "onSwitchToTab" 2; anything else 0.
    static long AttachMode(const ScriptValue& value) { return CVXConvert::AttachMode(value); }
};

class CVXSearchBarPlacement : public ParamClass<CVXSearchBarPlacement, Enum> {
public:
    using ParamClass::ParamClass;
    long convertString(const std::string& string) const override { return SearchBarPlacement(string); }
    // "stacked" 0, "integrated" 1; anything else 0.
    static long SearchBarPlacement(const ScriptValue& value) { return CVXConvert::SearchBarPlacement(value); }
};

class Text : public ParamClass<Text, ScriptParam> {
public:
    using ParamClass::ParamClass;

    std::string get() const;
    std::string withDefault(const std::string& defaultValue) const {
        return storedString().value_or(defaultValue);
    }
    std::string withDefault(const char* defaultValue) const { return withDefault(std::string(defaultValue)); }
    std::optional<std::string> withDefault(const std::optional<std::string>& defaultValue) const;
};

class CVXDictionary : public ParamClass<CVXDictionary, ScriptParam> {
public:
    using ParamClass::ParamClass;

    // The stored map; raises when nothing is stored. The null marker reads as an empty map.
    const ScriptValue& get() const;
    ScriptValue withDefault(const ScriptValue& defaultValue) const;
};

class Color : public ParamClass<Color, ObjectParam<CVXColor>> {
public:
    using ParamClass::ParamClass;
    static std::shared_ptr<Color> withColor(CVXColorRef color) { return withValue(std::move(color)); }

    // The colour or nil; never raises.
    virtual CVXColorRef get() const { return value(); }
    virtual CVXColorRef withDefault(const CVXColorRef& defaultValue) const {
        return value() ? value() : defaultValue;
    }
    // "#RRGGBB" of withDefault(nil); "(null)" without a colour.
    std::string description() const override;
};

// The script asked for no colour: always present, always nil.
class NoColor : public ParamClass<NoColor, Color> {
public:
    bool hasValue() const override { return true; }
    CVXColorRef get() const override { return nullptr; }
    CVXColorRef withDefault(const CVXColorRef&) const override { return nullptr; }
};

// A value that holds an image, or the file of one that is read when the option is first
// asked for anything (whether it is set, its image): reading files is most of what
// building a tree would cost, and a screen's tree names images that an ancestor's
// overrides or that are never shown. A file that cannot be read leaves the option unset,
// as an image never given does, whenever that is found out.
class ImageParam : public Param {
public:
    ImageParam() = default;
    explicit ImageParam(CVXImageRef image) : image_(std::move(image)) {}
    explicit ImageParam(CVXImageSource source) : source_(std::move(source)) {}

    bool isSet() const override { return value() != nullptr; }
    const CVXImageRef& value() const {
        if (source_)
            readSource();
        return image_;
    }

protected:
    void assign(const ImageParam& other) {
        image_ = other.value();
        copyStateFrom(other);
    }

private:
    void readSource() const;

    mutable CVXImageRef image_;
    mutable std::optional<CVXImageSource> source_;
};

class Image : public ParamClass<Image, ImageParam> {
public:
    using ParamClass::ParamClass;

    // The image or nil; never raises.
    CVXImageRef get() const { return value(); }
    CVXImageRef withDefault(const CVXImageRef& defaultValue) const {
        return value() ? value() : defaultValue;
    }
};

// The empty object of a value class that the parsers hand out for a missing entry: one
// per class and process. It holds nothing and never changes (see consume), so sharing
// it is the same as making a new one each time, without the allocation.
template <class P>
const std::shared_ptr<P>& sharedEmpty() {
    static const std::shared_ptr<P> empty = uncounted(std::make_shared<P>());
    return empty;
}

// Absent variants: their type holding nothing.
class NullBool : public ParamClass<NullBool, Bool> {};
class NullColor : public ParamClass<NullColor, Color> {};
class NullDictionary : public ParamClass<NullDictionary, CVXDictionary> {};
class NullDouble : public ParamClass<NullDouble, Double> {};
class NullEnum : public ParamClass<NullEnum, Enum> {};
class NullImage : public ParamClass<NullImage, Image> {};
class NullIntNumber : public ParamClass<NullIntNumber, IntNumber> {};
class NullNumber : public ParamClass<NullNumber, Number> {};
class NullText : public ParamClass<NullText, Text> {};
