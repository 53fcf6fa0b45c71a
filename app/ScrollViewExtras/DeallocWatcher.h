#pragma once

#include <memory>

class UIView;

// Rides on a view (as an associated object) and, when the view goes, ends an observation
// of another view that the view outlived or took with it: the observer's geometry
// observation of `refObj`, when both are still there.
class DeallocWatcher {
public:
    DeallocWatcher(std::weak_ptr<UIView> refObj, std::weak_ptr<void> observerRef)
        : refObj_(std::move(refObj)), observerRef_(std::move(observerRef)) {}
    ~DeallocWatcher();
    DeallocWatcher(const DeallocWatcher&) = delete;
    DeallocWatcher& operator=(const DeallocWatcher&) = delete;

private:
    std::weak_ptr<UIView> refObj_;
    std::weak_ptr<void> observerRef_;
};
