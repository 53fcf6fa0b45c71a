#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace options_fields {
template <class S>
S& own(std::shared_ptr<S>& sub);
}  // namespace options_fields

// A sub-object below the first level of an options tree. Such an object may be the
// class's one empty object, which every tree holds, or an object that another tree took
// by reference in a merge, so it reads only: writing through it would change every tree
// that holds it. edit() answers an object of this tree's own to change, copying it
// first where another tree holds it too.
template <class S>
class OptionsPart {
public:
    OptionsPart() = default;
    OptionsPart(std::shared_ptr<S> object) : object_(std::move(object)) {}

    const S* operator->() const { return object_.get(); }
    const S& operator*() const { return *object_; }
    const S* get() const { return object_.get(); }
    explicit operator bool() const { return static_cast<bool>(object_); }
    // The object, to keep or hand on; it still reads only.
    operator std::shared_ptr<const S>() const { return object_; }

    S& edit() { return options_fields::own(object_); }

    friend bool operator==(const OptionsPart& part, std::nullptr_t) { return !part.object_; }
    friend bool operator==(const OptionsPart& a, const OptionsPart& b) { return a.object_ == b.object_; }

private:
    friend class OptionsPartAccess;
    std::shared_ptr<S> object_;
};

// The fields' table reaches the pointer itself: merges and copies keep the rules above.
class OptionsPartAccess {
public:
    template <class S>
    static std::shared_ptr<S>& slot(OptionsPart<S>& part) {
        return part.object_;
    }
    template <class S>
    static const std::shared_ptr<S>& slot(const OptionsPart<S>& part) {
        return part.object_;
    }
    template <class S>
    static std::shared_ptr<S>& slot(std::shared_ptr<S>& object) {
        return object;
    }
    template <class S>
    static const std::shared_ptr<S>& slot(const std::shared_ptr<S>& object) {
        return object;
    }
};
