/*
 * Creates a uniquely named temporary folder and deletes it on destruction.
 */
#include "support/TempDirectory.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

TempDirectory::TempDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, leaving the real path in pattern.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
