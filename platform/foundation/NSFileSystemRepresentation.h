#pragma once

#include <string>

// Whether the text can name a file to the system at all: not empty and without NUL, which
// every system call takes as the end of the path (so "x.wav\0.txt" would open "x.wav").
// A path or file URI from a script is checked with this before any use.
inline bool hasFileSystemRepresentation(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}
