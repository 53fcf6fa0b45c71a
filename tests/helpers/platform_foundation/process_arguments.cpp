// Checks that the process info reads this process's command line as the system passed
// it, when start-up code has handed it nothing.
//
//   process_arguments [arguments...]
//
// Exit status 0 when the process info's arguments are argv, 1 (with both lists on
// stderr) otherwise.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/NSProcessInfo.h"

int main(int argc, char** argv) {
    const std::vector<std::string> expected(argv, argv + argc);
    const auto arguments = NSProcessInfo::processInfo()->arguments();
    if (arguments == expected)
        return 0;
    std::fprintf(stderr, "argv:");
    for (const auto& argument : expected) std::fprintf(stderr, " [%s]", argument.c_str());
    std::fprintf(stderr, "\nprocess info:");
    for (const auto& argument : arguments) std::fprintf(stderr, " [%s]", argument.c_str());
    std::fprintf(stderr, "\n");
    return 1;
}
