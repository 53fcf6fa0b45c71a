#pragma once

#include <optional>
#include <string>

// The kernel's machine name (the machine field of its system-name call: "x86_64",
// "aarch64"); none when the call fails.
std::optional<std::string> systemMachineName();
