#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A pointer to an object that lives as long as the process and is shared by every options
// tree (the empty object of each class, the linear curve). The pointer carries no count:
// copying it into a tree and dropping it with the tree, which every tree does for each
// part it lacks, costs no atomic operation. The object stays owned by a counted pointer
// that is kept for ever (and stays reachable, for leak checkers), so shared_from_this
// still works on it.
template <class T>
std::shared_ptr<T> uncounted(std::shared_ptr<T> owned) {
    static std::mutex mutex;
    static auto* kept = new std::vector<std::shared_ptr<T>>();
    T* object = owned.get();
    {
        std::lock_guard lock(mutex);
        kept->push_back(std::move(owned));
    }
    return std::shared_ptr<T>(std::shared_ptr<T>(), object);
}
