#pragma once

#include "navigation/options/CVXOptions.h"
#include "navigation/options/Interpolators/InterpolationConverter.h"

namespace animation_fields {

// An easing curve read from an "interpolation" map: never null once parsed (anything
// unreadable is the linear curve). Curves are immutable, so they are shared, and a
// merge takes the other's curve whenever it holds one.
template <class C>
struct Curve {
    std::string_view key;
    InterpolatorRef C::*member;

    void parse(C& self, const ScriptValue* entry, options_fields::Absent) const {
        if (entry && !entry->is_null() && !entry->is_object()) {
            options_parse::logWrongType(key, "a map", *entry);
            entry = nullptr;
        }
        self.*member = InterpolationConverter::Interpolator(entry);
    }
    void merge(C& self, const C& other, options_fields::Parts = options_fields::Parts::shared) const {
        if (other.*member)
            self.*member = other.*member;
    }
    // An empty object's linear curve still replaces the receiver's.
    static constexpr bool emptyMergeChangesNothing() { return false; }
    static constexpr bool sharesSafely() { return true; }
    // A tree merged over this one always brings a curve of its own, so this one's never
    // shows through.
    bool setsNothing(const C&) const { return true; }
    bool unconsumed(const C&) const { return true; }
    void assign(C& to, const C& from) const { to.*member = from.*member; }
    void deepCopy(C& to, const C& from) const { to.*member = from.*member; }
    void sharedCopy(C& to, const C& from) const { to.*member = from.*member; }
};

template <class C>
constexpr Curve<C> curve(std::string_view key, InterpolatorRef C::*member) {
    return {key, member};
}

inline bool isString(const ScriptValue& value) {
    return value.is_string();
}

}  // namespace animation_fields

// One animated property of a transition: from, to, delay, duration (milliseconds in the
// map, seconds out) and the easing curve.
class TransitionDetailsOptions : public CVXOptionsOf<TransitionDetailsOptions> {
public:
    std::shared_ptr<Double> from;
    std::shared_ptr<Double> to;
    std::shared_ptr<TimeInterval> startDelay;
    std::shared_ptr<TimeInterval> duration;
    // Never null. A merge always takes the other's, so a child's default linear curve
    // replaces a curve set higher up.
    InterpolatorRef interpolator;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = TransitionDetailsOptions;
        return std::tuple{value("from", &O::from), value("to", &O::to), value("startDelay", &O::startDelay),
                          value("duration", &O::duration),
                          animation_fields::curve("interpolation", &O::interpolator)};
    }

    // Something to animate needs a from or a to value; a duration alone animates nothing.
    bool hasAnimation() const { return from->hasValue() || to->hasValue(); }
};
