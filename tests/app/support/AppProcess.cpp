/*
 * Runs the built app to its end and gathers what it wrote. The child gets a copy of this process's
 * environment plus its own container root, and its two output streams go straight to files, so no
 * pipe has to be drained while waiting. Those files and the log are read back after the child has
 * ended.
 */
#include "app/support/AppProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/TempDirectory.h"

extern char** environ;

const std::string& appExecutablePath() {
    static const std::string path = CVX_BINARY_DIR "/corvex-app";
    return path;
}

std::string fileContents(const std::string& path) {
    std::ostringstream text;
    // A file that did not open just sets the stream's fail bit, which leaves the text empty.
    text << std::ifstream(path).rdbuf();
    return text.str();
}

AppProcessRun runAppProcess(std::vector<std::string> arguments) {
    TempDirectory container("cvx-app-run");
    const std::string outPath = container.join("out.txt");
    const std::string errPath = container.join("err.txt");
    const std::string logPath = container.join("run.log");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    environment.push_back("CVX_CONTAINER_ROOT=" + container.path());
    // These pointers lead into the strings of environment, so that vector must not change from
    // here until the spawn. The same holds for argv and arguments.
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    arguments.insert(arguments.begin(), {appExecutablePath(), "--log", logPath});
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    AppProcessRun run;
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, appExecutablePath().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A failed start or wait returns the defaults: not exited, code -1 and empty texts.
    if (spawned != 0)
        return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return run;
    // An exit with 3 gives true and 3; death by a signal gives false and -1, with the output still
    // collected.
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    run.out = fileContents(outPath);
    run.err = fileContents(errPath);
    run.log = fileContents(logPath);
    return run;
}
