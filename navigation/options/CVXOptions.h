#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "navigation/options/OptionsPart.h"
#include "navigation/options/Param.h"
#include "navigation/options/Parsers.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"

// Base of every options class.
class CVXOptions : public NSObject {
public:
    // Copy-on-write bookkeeping for the field tables (options_fields): whether another
    // tree holds this object too, and the consumption count at which it was last known
    // to hold no consumed value (0: not known).
    bool sharedByTrees() const { return sharedByTrees_; }
    void markSharedByTrees() const { sharedByTrees_ = true; }
    unsigned long unconsumedAt() const { return unconsumedAt_; }
    void setUnconsumedAt(unsigned long count) const { unconsumedAt_ = count; }

private:
    mutable bool sharedByTrees_ = false;
    mutable unsigned long unconsumedAt_ = 0;
};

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
//   sub(key, &C::f)               a sub-object, built from the entry (never null).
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
// after the fields are read, `void didMerge(const Self& other)` after a merge. A class
// that reads more keys than it merges lists them all in `parsedFields()`.
//
// Absent sub-objects cost nothing: a sub-object whose map is missing is the class's one
// empty object (emptyOf<S>()), built once and shared by every tree, and a merge puts a
// fresh object in its place before it writes into it. Only the first level under an
// object made by create() is always fresh, because code sets fields of a tree's direct
// sub-objects in place (tree->statusBar->mergeOptions(...)). Deeper sub-objects are
// OptionsPart fields, which read only: code that changes one in place goes through
// edit(), which gives the tree an object of its own first.
//
// Deeper sub-objects are copied on write: a merge into a missing part takes the other
// tree's sub-object by reference, when that is the same as merging it (its class has no
// merge hook nor extra parsed fields, and it holds no consumed value, which a merge would
// leave out). Such an object is marked as shared, and whichever tree merges into it
// later merges into its own copy of it (own()).
//
// Copies come in two kinds. sharedCopy() is a fresh object that merges the receiver:
// new sub-objects wherever the receiver's hold something (a copy's parts are its own at
// every depth), the receiver's value objects, raws and lists by reference (value fields
// of the class itself are assigned whether or not they hold a value, which is what the
// root tree's copy does).
// deepCopy() makes new value objects with the same stored values and consumed flags,
// so consuming a value of the copy leaves the receiver alone; classes with a copy of
// their own expose it as copy().
template <class Derived>
class CVXOptionsOf;

namespace options_fields {

inline const ScriptValue& emptyMap() {
    static const ScriptValue map = ScriptValue::object();
    return map;
}

// What a sub-object missing from the map becomes: the class's shared empty object, or
// a fresh empty object of its own.
enum class Absent { shared, fresh };

// Whether a merge may take the other's parts by reference (copy on write), or copies
// them (sharedCopy(): a copy holds parts of its own at every depth).
enum class Parts { shared, copied };

template <class S>
std::shared_ptr<S> build(const ScriptValue* dict, std::string_view key, Absent absent);

// The object of a missing map, one per class; never changed.
template <class S>
const std::shared_ptr<S>& emptyOf() {
    static const std::shared_ptr<S> empty = uncounted(build<S>(nullptr, {}, Absent::shared));
    return empty;
}

template <class S>
bool isEmptyObject(const std::shared_ptr<S>& options) {
    return options == emptyOf<S>();
}

// A new object equal to the empty one. A class with a didParse hook is built, so that
// the hook runs as it does for any object read from a map.
template <class S>
std::shared_ptr<S> freshEmpty();

template <class S>
std::shared_ptr<S> unsharedCopy(const S& shared);

// The sub-object, replaced first by a fresh empty one when it is the shared empty
// object, or by a copy of its own when another tree holds it too, so that the caller
// may change it.
template <class S>
S& own(std::shared_ptr<S>& sub) {
    if (!sub || isEmptyObject(sub))
        sub = freshEmpty<S>();
    else if (sub->sharedByTrees())
        sub = unsharedCopy(*sub);
    sub->setUnconsumedAt(0);
    return *sub;
}

// Whether a merge of `other` into an empty object is `other` itself (see above).
template <class S>
bool mergesAsItIs(const S& other);

// Whether the class merges by its table alone (no merge hook, no field read but not
// merged), and so do the classes of its sub-objects.
template <class S>
constexpr bool mergesByTable();

template <class S>
bool emptyMergeChangesNothing();

template <class C, class V>
struct Value {
    std::string_view key;
    std::shared_ptr<V> C::*member;
    ParserFunction<V> parser;

    void parse(C& self, const ScriptValue* entry, Absent) const { self.*member = parser(entry, key); }
    void merge(C& self, const C& other, Parts = Parts::shared) const {
        const auto& theirs = other.*member;
        if (theirs && theirs->hasValue())
            self.*member = theirs;
    }
    static constexpr bool emptyMergeChangesNothing() { return true; }
    static constexpr bool sharesSafely() { return true; }
    bool setsNothing(const C& self) const {
        const auto& mine = self.*member;
        return !mine || !mine->hasValue();
    }
    bool unconsumed(const C& self) const {
        const auto& mine = self.*member;
        return !mine || !mine->consumed();
    }
    void assign(C& to, const C& from) const { to.*member = from.*member; }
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

template <class C, class S, bool Whole, class M>
struct Sub {
    std::string_view key;
    M C::*member;

    static std::shared_ptr<S>& slot(C& self, M C::*field) { return OptionsPartAccess::slot(self.*field); }
    static const std::shared_ptr<S>& slot(const C& self, M C::*field) {
        return OptionsPartAccess::slot(self.*field);
    }

    void parse(C& self, const ScriptValue* entry, Absent absent) const {
        auto& mine = slot(self, member);
        if (entry && entry->is_object()) {
            mine = build<S>(entry, key, Absent::shared);
            return;
        }
        if (entry && !entry->is_null())
            options_parse::logWrongType(key, "a map", *entry);
        // A part (OptionsPart) is never written in place, so the shared empty object
        // serves even where the caller asked for fresh parts.
        constexpr bool writableInPlace = std::is_same_v<M, std::shared_ptr<S>>;
        mine = writableInPlace && absent == Absent::fresh ? freshEmpty<S>() : emptyOf<S>();
    }
    void merge(C& self, const C& other, Parts parts = Parts::shared) const {
        const auto& theirs = slot(other, member);
        if (!theirs)
            return;
        auto& mine = slot(self, member);
        if constexpr (Whole) {
            if (theirs->hasValue()) {
                // Now held by two trees: whichever edits it edits a copy.
                theirs->markSharedByTrees();
                mine = theirs;
            }
        } else {
            if (isEmptyObject(theirs)) {
                // The empty object merged into the empty object, or into one it cannot
                // change, changes nothing.
                if (!mine)
                    mine = theirs;
                if (isEmptyObject(mine) || options_fields::emptyMergeChangesNothing<S>())
                    return;
            }
            if (parts == Parts::shared && (!mine || isEmptyObject(mine)) && mergesAsItIs(*theirs)) {
                theirs->markSharedByTrees();
                mine = theirs;
                return;
            }
            own(mine).mergeParts(*theirs, parts);
        }
    }
    static bool emptyMergeChangesNothing() {
        if constexpr (Whole)
            return !emptyOf<S>()->hasValue();
        else
            return options_fields::emptyMergeChangesNothing<S>();
    }
    // A whole sub-object is never changed in place, only replaced.
    static constexpr bool sharesSafely() { return Whole || mergesByTable<S>(); }
    // Judged by what the part holds, not by whether it is the shared empty object: every
    // tree made from a map has fresh parts of its own at its first level.
    bool setsNothing(const C& self) const {
        const auto& mine = slot(self, member);
        if (!mine)
            return true;
        if constexpr (Whole) {
            return !mine->hasValue();
        } else {
            // The empty object never changes: its answer is worked out once.
            static const bool emptySetsNothing = emptyOf<S>()->setsNothing();
            return isEmptyObject(mine) ? emptySetsNothing : mine->setsNothing();
        }
    }
    bool unconsumed(const C& self) const {
        const auto& mine = slot(self, member);
        if (!mine || isEmptyObject(mine))
            return true;
        // A merge leaves the receiver's empty object where the other's has no value.
        if constexpr (Whole)
            return mine->hasValue();
        else
            return mergesAsItIs(*mine);
    }
    void deepCopy(C& to, const C& from) const {
        const auto& source = slot(from, member);
        auto& copied = slot(to, member);
        if (!source) {
            copied = nullptr;
        } else if constexpr (requires { source->copy(); }) {
            copied = source->copy();
        } else {
            copied = source->sharedCopy();
        }
    }
    // The copy holds the same sub-object, which is now held by two trees.
    void assign(C& to, const C& from) const {
        const auto& source = slot(from, member);
        if (source && !isEmptyObject(source))
            source->markSharedByTrees();
        slot(to, member) = source;
    }
    // A fresh sub-object that merged the other's.
    void sharedCopy(C& to, const C& from) const {
        own(slot(to, member));
        merge(to, from, Parts::copied);
    }
};

template <class C, class S>
constexpr Sub<C, S, false, std::shared_ptr<S>> sub(std::string_view key, std::shared_ptr<S> C::*member) {
    return {key, member};
}
template <class C, class S>
constexpr Sub<C, S, false, OptionsPart<S>> sub(std::string_view key, OptionsPart<S> C::*member) {
    return {key, member};
}
template <class C, class S>
constexpr Sub<C, S, true, OptionsPart<S>> whole(std::string_view key, OptionsPart<S> C::*member) {
    return {key, member};
}

template <class C>
struct Raw {
    std::string_view key;
    std::shared_ptr<const ScriptValue> C::*member;
    bool (*accepts)(const ScriptValue&);
    const char* expected;

    void parse(C& self, const ScriptValue* entry, Absent) const {
        if (entry && !entry->is_null() && !accepts(*entry)) {
            options_parse::logWrongType(key, expected, *entry);
            entry = nullptr;
        }
        self.*member = entry ? std::make_shared<const ScriptValue>(*entry) : nullptr;
    }
    void merge(C& self, const C& other, Parts = Parts::shared) const {
        if (other.*member)
            self.*member = other.*member;
    }
    static constexpr bool emptyMergeChangesNothing() { return true; }
    static constexpr bool sharesSafely() { return true; }
    bool setsNothing(const C& self) const { return !(self.*member); }
    bool unconsumed(const C&) const { return true; }
    void assign(C& to, const C& from) const { to.*member = from.*member; }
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
    OptionsList<T> (*parser)(const ScriptValue* entry, std::string_view key);

    void parse(C& self, const ScriptValue* entry, Absent) const { self.*member = parser(entry, key); }
    void merge(C& self, const C& other, Parts = Parts::shared) const {
        if (other.*member)
            self.*member = other.*member;
    }
    static constexpr bool emptyMergeChangesNothing() { return true; }
    static constexpr bool sharesSafely() { return true; }
    bool setsNothing(const C& self) const { return !(self.*member); }
    bool unconsumed(const C&) const { return true; }
    void assign(C& to, const C& from) const { to.*member = from.*member; }
    void deepCopy(C& to, const C& from) const { to.*member = from.*member; }
    void sharedCopy(C& to, const C& from) const { to.*member = from.*member; }
};

template <class C, class T>
constexpr List<C, T> list(std::string_view key, OptionsList<T> C::*member,
                          OptionsList<T> (*parser)(const ScriptValue*,
                                                   std::string_view) = &OptionsArrayParser::read<T>) {
    return {key, member, parser};
}

// True when any of the values or option groups answers hasValue (in argument order).
template <class... P>
bool anyHasValue(const P&... values) {
    return ((values && values->hasValue()) || ...);
}

// The fields a class reads from its map: parsedFields() where it reads more than it
// merges, else fields().
template <class S>
constexpr auto parsedFieldsOf() {
    if constexpr (requires { S::parsedFields(); })
        return S::parsedFields();
    else
        return S::fields();
}

template <class S>
constexpr std::size_t parsedFieldCount() {
    return std::tuple_size_v<decltype(parsedFieldsOf<S>())>;
}

// The keys of a class's fields in the order of the maps' keys, each with the index of
// its field.
template <class S>
const auto& sortedKeysOf() {
    static const auto keys = [] {
        std::array<std::pair<std::string_view, std::size_t>, parsedFieldCount<S>()> sorted{};
        std::size_t index = 0;
        std::apply(
            [&](const auto&... field) {
                ((sorted[index] = {field.key, index}, ++index), ...);
            },
            parsedFieldsOf<S>());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return keys;
}

// The map's entry of each field, in field order (null where the map has none). A map's
// keys are sorted as the field keys are, so one pass over both finds them all.
template <class S>
auto entriesOf(const ScriptValue& map) {
    std::array<const ScriptValue*, parsedFieldCount<S>()> entries{};
    const auto& object = map.get_ref<const ScriptValue::object_t&>();
    const auto& keys = sortedKeysOf<S>();
    auto key = keys.begin();
    // Most keys passed differ from the entry's name in their first letter.
    auto before = [](std::string_view fieldKey, std::string_view name) {
        if (!fieldKey.empty() && !name.empty() && fieldKey[0] != name[0])
            return static_cast<unsigned char>(fieldKey[0]) < static_cast<unsigned char>(name[0]);
        return fieldKey < name;
    };
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        const std::string_view name = entry->first;
        while (key != keys.end() && before(key->first, name)) ++key;
        if constexpr (options_parse::kWarnsOfUnknownKeys) {
            if (key == keys.end() || key->first != name)
                options_parse::logUnknownKey(name);
        } else if (key == keys.end()) {
            break;
        }
        for (auto same = key; same != keys.end() && same->first == name; ++same)
            entries[same->second] = &entry->second;
    }
    return entries;
}

// A complete object from a map: every field is set, absent where the map has no entry.
// A missing or null map reads as an empty map; any other non-map too, after a log line
// naming `key`. The fields are read in the order of the table.
template <class S>
std::shared_ptr<S> build(const ScriptValue* dict, std::string_view key, Absent absent) {
    const ScriptValue* map = dict;
    if (map && !map->is_object()) {
        if (!map->is_null())
            options_parse::logWrongType(key, "a map", *map);
        map = nullptr;
    }
    options_parse::KeyScope scope(key);
    auto options = std::make_shared<S>();
    std::array<const ScriptValue*, parsedFieldCount<S>()> entries{};
    if (map && !map->empty())
        entries = entriesOf<S>(*map);
    std::apply(
        [&](const auto&... field) {
            std::size_t index = 0;
            (field.parse(*options, entries[index++], absent), ...);
        },
        parsedFieldsOf<S>());
    if constexpr (requires { options->didParse(*map); })
        options->didParse(map ? *map : emptyMap());
    return options;
}

template <class S>
std::shared_ptr<S> freshEmpty() {
    if constexpr (requires(S & self) { self.didParse(emptyMap()); }) {
        return build<S>(nullptr, {}, Absent::shared);
    } else {
        auto options = std::make_shared<S>();
        const S& empty = *emptyOf<S>();
        std::apply([&](const auto&... field) { (field.assign(*options, empty), ...); }, parsedFieldsOf<S>());
        return options;
    }
}

template <class S>
constexpr bool mergesByTable() {
    if constexpr (
        requires { S::parsedFields(); } || requires(S & self, const S& other) { self.didMerge(other); })
        return false;
    else
        return std::apply([](const auto&... field) { return (field.sharesSafely() && ...); }, S::fields());
}

template <class S>
bool mergesAsItIs(const S& other) {
    if constexpr (!mergesByTable<S>()) {
        return false;
    } else {
        const unsigned long now = Param::consumptions();
        if (other.unconsumedAt() == now)
            return true;
        const bool unconsumed =
            std::apply([&](const auto&... field) { return (field.unconsumed(other) && ...); }, S::fields());
        if (unconsumed)
            other.setUnconsumedAt(now);
        return unconsumed;
    }
}

template <class S>
std::shared_ptr<S> unsharedCopy(const S& shared) {
    auto copied = std::make_shared<S>();
    std::apply([&](const auto&... field) { (field.assign(*copied, shared), ...); }, S::fields());
    return copied;
}

// Whether merging the empty object into any object of the class leaves it as it was
// (no field takes anything from an empty object, and no merge hook runs).
template <class S>
bool emptyMergeChangesNothing() {
    static const bool nothing = [] {
        if constexpr (requires(S & self, const S& other) { self.didMerge(other); })
            return false;
        else
            return std::apply([](const auto&... field) { return (field.emptyMergeChangesNothing() && ...); },
                              S::fields());
    }();
    return nothing;
}

}  // namespace options_fields

template <class Derived>
class CVXOptionsOf : public CVXOptions {
public:
    // A complete object from a map: every field is set, absent where the map has no
    // entry. A missing or null entry reads as an empty map; any other non-map entry
    // too, after a log line naming `key`. Its direct sub-objects are its own.
    static std::shared_ptr<Derived> create(const ScriptValue* dict = nullptr, std::string_view key = {}) {
        return options_fields::build<Derived>(dict, key, options_fields::Absent::fresh);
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
    void merge(const Derived& other) { mergeParts(other, options_fields::Parts::shared); }
    void mergeParts(const Derived& other, options_fields::Parts parts) {
        Derived& receiver = static_cast<Derived&>(*this);
        receiver.setUnconsumedAt(0);
        forEachField([&](const auto& field) { field.merge(receiver, other, parts); });
        if constexpr (requires { receiver.didMerge(other); })
            receiver.didMerge(other);
    }

    // Whether the receiver gives nothing to a tree merged over it (as an ancestor's options
    // give to a screen's): no field holds anything to give, at any depth, and no merge hook
    // runs. A class with a hook that knows when it gives nothing says so by hiding this.
    bool setsNothing() const {
        if constexpr (requires(Derived & self, const Derived& other) { self.didMerge(other); }) {
            return false;
        } else {
            const auto& self = static_cast<const Derived&>(*this);
            return std::apply([&](const auto&... field) { return (field.setsNothing(self) && ...); },
                              Derived::fields());
        }
    }

    std::shared_ptr<Derived> sharedCopy() const {
        auto copied = options_fields::freshEmpty<Derived>();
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
};
