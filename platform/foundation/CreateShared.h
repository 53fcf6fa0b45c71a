#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// A class with a static create(...) runs its initialiser there, after construction, so an
// object made any other way would miss it. Its constructors are therefore protected (or
// private), and create makes the object with createShared<T>(args...), which lays the
// object and its counts out in one block as std::make_shared does. The class opens its
// constructors to that path alone:
//
//     class UILabel : public UIView {
//     public:
//         static std::shared_ptr<UILabel> create(CGRect frame);
//     protected:
//         friend struct CreateAccess;
//         UILabel();
//     };
struct CreateAccess {
    template <class T, class... Args>
    static void construct(T* where, Args&&... args) {
        ::new (static_cast<void*>(where)) T(std::forward<Args>(args)...);
    }
};

namespace create_detail {
// std::allocate_shared constructs through its allocator's construct, which is how the
// friendship of CreateAccess reaches the constructor.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    template <class U, class... Args>
    void construct(U* where, Args&&... args) {
        CreateAccess::construct(where, std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* p) {
        p->~U();
    }
    friend bool operator==(const Allocator&, const Allocator&) { return true; }
};
}  // namespace create_detail

template <class T, class... Args>
std::shared_ptr<T> createShared(Args&&... args) {
    return std::allocate_shared<T>(create_detail::Allocator<T>(), std::forward<Args>(args)...);
}
