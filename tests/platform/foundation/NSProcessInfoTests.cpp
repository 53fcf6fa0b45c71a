/*
 * Checks that process info reports the real command line until other arguments are handed over,
 * and again after a reset. The first test does this within its own process. The second starts a
 * helper program with awkward arguments and relies on its exit status, since a process can't
 * choose its own command line afterwards.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/foundation/NSProcessInfo.h"

extern char** environ;

TEST(NSProcessInfo, ArgumentsHandedOverReplaceTheCommandLineUntilReset) {
    auto info = NSProcessInfo::processInfo();
    // This is a copy, so it still holds the original arguments after they are replaced.
    const auto recorded = info->arguments();
    ASSERT_FALSE(recorded.empty());
    EXPECT_NE(recorded[0].find("test_platform_foundation"), std::string::npos) << recorded[0];

    const std::vector<std::string> handedOver = {"corvex-app", "", "two words", "examples/demo"};
    info->setArguments(handedOver);
    EXPECT_EQ(NSProcessInfo::processInfo()->arguments(), handedOver);

    info->resetArguments();
    EXPECT_EQ(info->arguments(), recorded);
}

TEST(NSProcessInfo, WithNothingHandedOverTheArgumentsAreTheProcessCommandLine) {
    std::string program = CVX_BINARY_DIR "/process_arguments";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0)
        << "build the process_arguments target (tests/helpers/platform_foundation/process_arguments.cpp)";
    // Empty and spaced arguments, and non-ASCII text, come through as they were passed.
    std::vector<std::string> arguments = {program,    "plain", "", "two words", "\xc3\xbcml\xc3\xa4ut",
                                          "--flag=x", ""};
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which must stay unchanged until the spawn.
    // The list must end with a null pointer.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, with 0 for success.
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only if the helper ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the helper's process info disagrees with its argv (see its stderr)";
}
