#pragma once

#include <memory>
#include <string_view>
#include <tuple>

#include "navigation/options/Param.h"
#include "navigation/options/Parsers.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

// Base of every options class.
class CVXOptions : public NSObject {};

// The fields of an options class, described once in a table so that building from a
// map, merging and copying need no code per field.
//
// An options class derives from CVXOptionsOf<Self>, declares its fields as public
// members and lists them, in the order the map is read, in `static constexpr auto
// fields()`:
//
//     class CVXModalOptions : public CVXOptionsOf<CVXModalOptions> {
//     public:
//         std::shared_ptr<Bool> swipeToDismiss;
//         static constexpr auto fields() {
//             using namespace options_fields;
//             return std::tuple{value("swipeToDismiss", &CVXModalOptions::swipeToDismiss)};
//         }
//     };
//
// Field kinds and their rules:
//   value(key, &C::f [, parser])  a value object, read by the type's parser (or the one
//                                 named). Merge: taken by reference when the other's
//                                 object answers hasValue; a merge never empties a field.
//   sub(key, &C::f)               a sub-object, built from the entry (always present).
//                                 Merge: the receiver's sub-object merges the other's.
//   whole(key, &C::f)             a sub-object taken whole, by reference, when the
//                                 other's answers hasValue (the class defines hasValue).
//   raw(key, &C::f, accepts, what) the entry itself, shared; null when missing or of a
//                                 kind `accepts` refuses. Merge: replaced when the
//                                 other's is not null.
//   list(key, &C::f [, parser])   a list of options objects, shared whole; null when
//                                 missing. Merge: replaced whole when the other's is
//                                 not null, never merged element by element.
//
// A class may add hooks, found by name: `void didParse(const ScriptValue& map)` runs
// after the fields are read, `void didMerge(const Self& other)` after a merge.
//
// Copies come in two kinds. sharedCopy() is a fresh object that merges the receiver:
// new sub-objects at every depth, the receiver's value objects, raws and lists by
// reference (value fields of the class itself are assigned whether or not they hold a
// value, which is what the root tree's copy does). deepCopy() makes new value objects
// with the same stored values and consumed flags, so consuming a value of the copy
// leaves the receiver alone; classes with a copy of their own expose it as copy().
template <class Derived>
class CVXOptionsOf;

namespace options_fields {

inline const ScriptValue& emptyMap() {
    static const ScriptValue map = ScriptValue::object();
    return map;
}

template <class C, class V>
struct Value {
    std::string_view key;
    std::shared_ptr<V> C::*member;
    ParserFunction<V> parser;

    void parse(C& self, const ScriptValue& map) const { self.*member = parser(map, key); }
    void merge(C& self, const C& other) const {
        const auto& theirs = other.*member;
        if (theirs && theirs->hasValue())
            self.*member = theirs;
    }
    void deepCopy(C& to, const C& from) const {
        const auto& source = from.*member;
        to.*member = source ? std::static_pointer_cast<V>(source->copyParam()) : nullptr;
    }
    void sharedCopy(C& to, const C& from) const { to.*member = from.*member; }
};

template <class C, class V>
constexpr Value<C, V> value(std::string_view key, std::shared_ptr<V> C::*member,
                            ParserFunction<V> parser = defaultParser<V>()) {
    return {key, member, parser};
}

template <class C, class S, bool Whole>
struct Sub {
    std::string_view key;
    std::shared_ptr<S> C::*member;

    void parse(C& self, const ScriptValue& map) const {
        self.*member = S::create(options_parse::entry(map, key), key);
    }
    void merge(C& self, const C& other) const {
        const auto& theirs = other.*member;
        if (!theirs)
            return;
        if constexpr (Whole) {
            if (theirs->hasValue())
                self.*member = theirs;
        } else {
            if (!(self.*member))
                self.*member = S::create();
            (self.*member)->merge(*theirs);
        }
    }
    void deepCopy(C& to, const C& from) const {
        const auto& source = from.*member;
        if (!source) {
            to.*member = nullptr;
        } else if constexpr (requires { source->copy(); }) {
            to.*member = source->copy();
        } else {
            to.*member = source->sharedCopy();
        }
    }
    void sharedCopy(C& to, const C& from) const { merge(to, from); }
};

template <class C, class S>
constexpr Sub<C, S, false> sub(std::string_view key, std::shared_ptr<S> C::*member) {
    return {key, member};
}
template <class C, class S>
constexpr Sub<C, S, true> whole(std::string_view key, std::shared_ptr<S> C::*member) {
    return {key, member};
}

template <class C>
struct Raw {
    std::string_view key;
    std::shared_ptr<const ScriptValue> C::*member;
    bool (*accepts)(const ScriptValue&);
    const char* expected;

    void parse(C& self, const ScriptValue& map) const {
        const ScriptValue* entry = options_parse::entry(map, key);
        if (entry && !entry->is_null() && !accepts(*entry)) {
            options_parse::logWrongType(key, expected, *entry);
            entry = nullptr;
        }
        self.*member = entry ? std::make_shared<const ScriptValue>(*entry) : nullptr;
    }
    void merge(C& self, const C& other) const {
        if (other.*member)
            self.*member = other.*member;
    }
    void deepCopy(C& to, const C& from) const { to.*member = from.*member; }
    void sharedCopy(C& to, const C& from) const { to.*member = from.*member; }
};

template <class C>
constexpr Raw<C> raw(std::string_view key, std::shared_ptr<const ScriptValue> C::*member,
                     bool (*accepts)(const ScriptValue&), const char* expected) {
    return {key, member, accepts, expected};
}

template <class C, class T>
struct List {
    std::string_view key;
    OptionsList<T> C::*member;
    OptionsList<T> (*parser)(const ScriptValue& map, std::string_view key);

    void parse(C& self, const ScriptValue& map) const { self.*member = parser(map, key); }
    void merge(C& self, const C& other) const {
        if (other.*member)
            self.*member = other.*member;
    }
    void deepCopy(C& to, const C& from) const { to.*member = from.*member; }
    void sharedCopy(C& to, const C& from) const { to.*member = from.*member; }
};

template <class C, class T>
constexpr List<C, T> list(std::string_view key, OptionsList<T> C::*member,
                          OptionsList<T> (*parser)(const ScriptValue&,
                                                   std::string_view) = &OptionsArrayParser::parse<T>) {
    return {key, member, parser};
}

// True when any of the values or option groups answers hasValue (in argument order).
template <class... P>
bool anyHasValue(const P&... values) {
    return ((values && values->hasValue()) || ...);
}

}  // namespace options_fields

template <class Derived>
class CVXOptionsOf : public CVXOptions {
public:
    // A complete object from a map: every field is set, absent where the map has no
    // entry. A missing or null entry reads as an empty map; any other non-map entry
    // too, after a log line naming `key`.
    static std::shared_ptr<Derived> create(const ScriptValue* dict = nullptr, std::string_view key = {}) {
        const ScriptValue* map = dict;
        if (map && !map->is_object()) {
            if (!map->is_null())
                options_parse::logWrongType(key.empty() ? "options" : key, "a map", *map);
            map = nullptr;
        }
        auto options = std::make_shared<Derived>();
        options->parseFields(map ? *map : options_fields::emptyMap());
        return options;
    }
    static std::shared_ptr<Derived> create(const ScriptValue& dict, std::string_view key = {}) {
        return create(&dict, key);
    }

    // Merges `other` into the receiver (nothing when it is null); answers the receiver.
    std::shared_ptr<Derived> mergeOptions(const std::shared_ptr<Derived>& other) {
        if (other)
            merge(*other);
        return this->template self<Derived>();
    }
    void merge(const Derived& other) {
        Derived& receiver = static_cast<Derived&>(*this);
        forEachField([&](const auto& field) { field.merge(receiver, other); });
        if constexpr (requires { receiver.didMerge(other); })
            receiver.didMerge(other);
    }

    std::shared_ptr<Derived> sharedCopy() const {
        auto copied = Derived::create();
        forEachField(
            [&](const auto& field) { field.sharedCopy(*copied, static_cast<const Derived&>(*this)); });
        return copied;
    }
    std::shared_ptr<Derived> deepCopy() const {
        auto copied = std::make_shared<Derived>();
        forEachField([&](const auto& field) { field.deepCopy(*copied, static_cast<const Derived&>(*this)); });
        return copied;
    }

private:
    template <class F>
    static void forEachField(F&& f) {
        std::apply([&](const auto&... field) { (f(field), ...); }, Derived::fields());
    }
    void parseFields(const ScriptValue& map) {
        Derived& receiver = static_cast<Derived&>(*this);
        forEachField([&](const auto& field) { field.parse(receiver, map); });
        if constexpr (requires { receiver.didParse(map); })
            receiver.didParse(map);
    }
};
