#pragma once

#include <optional>
#include <string>

#include "navigation/options/CVXOptions.h"

// Root key "topTabs". Nothing is read from the map: the field is set, if at all, by
// code, and a merge takes it where the other has one.
class CVXTopTabsOptions : public CVXOptionsOf<CVXTopTabsOptions> {
public:
    std::shared_ptr<Color> backgroundColor;

    static constexpr auto fields() { return std::tuple<>{}; }
    void didMerge(const CVXTopTabsOptions& other) {
        if (other.backgroundColor && other.backgroundColor->hasValue())
            backgroundColor = other.backgroundColor;
    }
    bool setsNothing() const { return !backgroundColor || !backgroundColor->hasValue(); }
};

// Root key "topTab". Nothing is read from the map and a merge changes nothing.
class CVXTopTabOptions : public CVXOptionsOf<CVXTopTabOptions> {
public:
    std::optional<std::string> title;
    std::optional<std::string> titleFontFamily;

    static constexpr auto fields() { return std::tuple<>{}; }
};
