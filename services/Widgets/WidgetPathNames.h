#pragma once

#include <optional>
#include <string>

// Names that scripts give for widgets and files become path components. Only a plain
// name is taken: not empty, not "." or "..", without "/" or NUL.
bool isPlainPathComponent(const std::string& name);

// `folder` + "/" + `relative` when, with every link and "." or ".." resolved, it stays
// inside `folder`; none otherwise.
std::optional<std::string> pathInsideFolder(const std::string& folder, const std::string& relative);
