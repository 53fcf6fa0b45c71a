#pragma once

// One row per options key: where it sits in the root map, what kind of value it takes,
// and how to reach its value object in a tree. Each subtree's test file runs the checks
// of OptionKeyTests.cpp over its own table.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "navigation/options/CVXNavigationOptions.h"

// EnumerationText: the name or the number of a value that a converter reads (CVXConvert).
enum class KeyKind {
    Bool,
    Number,
    Double,
    IntNumber,
    TimeInterval,
    Text,
    EnumerationText,
    Color,
    Image,
    Dictionary,
    Enum
};

struct OptionKey {
    std::string path;  // "topBar.title.fontSize"
    KeyKind kind;
    std::function<std::shared_ptr<Param>(const CVXNavigationOptions&)> field;
    // A present value of the key's type (for enumerations, a name in the table).
    ScriptValue good() const;
    // A value of a JSON type the key does not take.
    ScriptValue wrong() const;
};

// {"a": {"b": value}} for the path "a.b".
ScriptValue mapAt(const std::string& path, const ScriptValue& value);

// For every row: a tree from {path: good} holds a value there and a tree from no map an
// empty one; a merge hands over the very value object and never empties a field; a copy
// and a resolution with defaults share it, and a copy leaves out a consumed one.
void expectEveryKeyParsesMergesAndCopies(const std::vector<OptionKey>& keys);
// For every row: a value of a wrong JSON type is logged and leaves the field absent.
void expectWrongTypesLoggedAndAbsent(const std::vector<OptionKey>& keys);

#define OPTION_KEY(path, kind, expression)                                                       \
    OptionKey {                                                                                  \
        path, KeyKind::kind,                                                                     \
            [](const CVXNavigationOptions& o) -> std::shared_ptr<Param> { return o.expression; } \
    }
