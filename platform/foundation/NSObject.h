#pragma once

#include <memory>
#include <string>

// Common base of reference-counted platform and engine objects. Objects are held
// by std::shared_ptr; weak references are std::weak_ptr; nil is an empty pointer.
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    // The run-time class name, demangled ("UIView", "CVXStackController").
    virtual std::string className() const;
    virtual std::string description() const;

    // shared_from_this, cast to the caller's type.
    template <class T>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <class T>
    std::shared_ptr<const T> self() const {
        return std::static_pointer_cast<const T>(shared_from_this());
    }
    template <class T>
    std::weak_ptr<T> weakSelf() {
        return self<T>();
    }
};

using id = std::shared_ptr<NSObject>;
