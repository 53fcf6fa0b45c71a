#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

// The whole of an image file, read only when it is a regular file of at most
// CGImage::kMaximumFileBytes: a pipe or a device named by a script is refused, never
// waited on or read without end. `status` gets what the open file said.
bool CGImageReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes,
                          struct stat* status = nullptr);
