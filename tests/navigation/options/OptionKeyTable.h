#pragma once

// One row per options key: where it sits in the root map, what kind of value it takes,
// and how to reach its value object in a tree. Each subtree's test file instantiates
// the key tests of OptionKeyTests.cpp with its own table.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "navigation/options/CVXNavigationOptions.h"

enum class KeyKind { Bool, Number, Double, IntNumber, TimeInterval, Text, Color, Image, Dictionary, Enum };

struct OptionKey {
    std::string path;  // "topBar.title.fontSize"
    KeyKind kind;
    std::function<std::shared_ptr<Param>(const CVXNavigationOptions&)> field;
    // A present value of the key's type (for enumerations, a name in the table).
    ScriptValue good() const;
    // A value of a JSON type the key does not take.
    ScriptValue wrong() const;
};

inline void PrintTo(const OptionKey& key, std::ostream* out) {
    *out << key.path;
}

// {"a": {"b": value}} for the path "a.b".
ScriptValue mapAt(const std::string& path, const ScriptValue& value);

// A test name from a path: "topBar.title.fontSize" → "topBar_title_fontSize".
std::string keyTestName(const testing::TestParamInfo<OptionKey>& info);

class OptionKeyTest : public testing::TestWithParam<OptionKey> {};

#define OPTION_KEY(path, kind, expression)                                                       \
    OptionKey {                                                                                  \
        path, KeyKind::kind,                                                                     \
            [](const CVXNavigationOptions& o) -> std::shared_ptr<Param> { return o.expression; } \
    }
