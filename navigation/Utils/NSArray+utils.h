#pragma once

#include <algorithm>
#include <vector>

// Comparing two lists of objects by one property, compared by identity: `property(e)`
// answers a pointer-like value (a shared_ptr, a raw pointer), and two elements match when
// both answer the very same, non-null object.

namespace NSArrayUtils {

// For each element of `other`, in order, the elements of `receiver` (in their order)
// whose property is the same object as that element's; an element of the receiver can
// appear once per match.
template <class T, class Property>
std::vector<T> intersect(const std::vector<T>& receiver, const std::vector<T>& other, Property property) {
    std::vector<T> matches;
    for (const T& theirs : other) {
        const auto theirValue = property(theirs);
        for (const T& mine : receiver) {
            const auto myValue = property(mine);
            if (myValue && myValue == theirValue)
                matches.push_back(mine);
        }
    }
    return matches;
}

// The receiver, in order, without every element that intersect() matches (removed by
// equality, all occurrences).
template <class T, class Property>
std::vector<T> difference(const std::vector<T>& receiver, const std::vector<T>& other, Property property) {
    const std::vector<T> common = intersect(receiver, other, property);
    std::vector<T> rest;
    for (const T& element : receiver) {
        if (std::find(common.begin(), common.end(), element) == common.end())
            rest.push_back(element);
    }
    return rest;
}

}  // namespace NSArrayUtils
