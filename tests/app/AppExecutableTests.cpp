#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.h"

extern char** environ;

namespace {

const std::string kProgram = CVX_BINARY_DIR "/corvex-app";

struct Run {
    bool exited = false;
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// Runs the app executable on a fixture package to its end, with its files in a
// container of its own.
Run runApp(const std::string& package) {
    TempDirectory container("cvx-app-run");
    const std::string outputPath = container.join("output.txt");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    environment.push_back("CVX_CONTAINER_ROOT=" + container.path());
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string packagePath = std::string(CVX_FIXTURES_DIR) + "/apps/" + package;
    std::string program = kProgram;
    std::vector<char*> argv = {program.data(), packagePath.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    Run run;
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    std::ostringstream text;
    text << std::ifstream(outputPath).rdbuf();
    run.output = text.str();
    return run;
}

}  // namespace

TEST(AppExecutable, ABundleThatDoesNotLoadEndsTheRunAsAFailureSayingWhy) {
    ASSERT_EQ(::access(kProgram.c_str(), X_OK), 0) << "build the corvex-app target";
    struct Case {
        const char* package;
        int exitCode;
        const char* says;  // null: the run must not report a failed bundle
    };
    const Case cases[] = {
        {"bundle-syntax-error", 1, "corvex-app: the script bundle did not load: SyntaxError"},
        {"bundle-throws", 1,
         "corvex-app: the script bundle did not load: Error: the app settings are missing (at file://"},
        {"navigation-app", 0, nullptr},
    };
    for (const auto& c : cases) {
        auto run = runApp(c.package);
        ASSERT_TRUE(run.exited) << c.package << " did not exit:\n" << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.package << ":\n" << run.output;
        if (c.says) {
            EXPECT_NE(run.output.find(c.says), std::string::npos) << c.package << ":\n" << run.output;
        } else {
            EXPECT_EQ(run.output.find("did not load"), std::string::npos) << c.package << ":\n" << run.output;
        }
    }
}
