/*
 * Draws tab tags from one generator per thread, so no lock is needed.
 */
#include "navigation/options/CVXBottomTabOptions.h"

#include <random>

std::uint64_t CVXBottomTabOptions::randomTag() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator();
}
