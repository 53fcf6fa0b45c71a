#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

// The one road from a script's number to an integer (tags, sizes, counts, indexes, ids).
// Scripts hand over doubles; converting one that the integer type cannot hold is undefined
// in C++, so every such conversion goes through here and a number out of range, or not
// finite, comes back as nothing for the caller to refuse.
namespace script {

// The whole part of `number` (the fraction dropped, as the phone's number objects do) as T,
// or nothing when it is not finite or T cannot hold it.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> integerFromNumber(double number) {
    if (!std::isfinite(number))
        return std::nullopt;
    const double whole = std::trunc(number);
    // Both bounds are exact in a double: the lowest value is 0 or a negative power of two,
    // and one past the highest is a power of two.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyond = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
    if (whole < lowest || whole >= beyond)
        return std::nullopt;
    return static_cast<T>(whole);
}

// The same for a script value: nothing unless it is a number that T can hold.
template <std::integral T>
requires(!std::same_as<T, bool>) std::optional<T> integerFromValue(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        return std::in_range<T>(number) ? std::optional<T>(static_cast<T>(number)) : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        return std::in_range<T>(number) ? std::optional<T>(static_cast<T>(number)) : std::nullopt;
    }
    if (value.is_number_float())
        return integerFromNumber<T>(value.get<double>());
    return std::nullopt;
}

}  // namespace script
