/*
 * Makes a temporary signing key and signs files with it by running the sign-bundle script. The
 * constructor creates a private folder and has the script write the key there, taking the public
 * half from its standard output. Later signing calls reuse that key file, and the destructor
 * deletes the folder, so signing needs a living object.
 */
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// Signs bundle fixtures as a maker does, with scripts/sign-bundle and a key it made.
class BundleSigningKey {
public:
    BundleSigningKey() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cvx-signing-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            folder_ = pattern;
        run({"new-key", keyPath()}, &publicKey_);
        // The script's line ending would otherwise become part of the key's text: "abc=\r\n" is
        // kept as "abc=".
        while (!publicKey_.empty() && (publicKey_.back() == '\n' || publicKey_.back() == '\r'))
            publicKey_.pop_back();
    }
    // An empty folder_ means none was made, so nothing is removed. The error_code form keeps a
    // failed removal from throwing out of a destructor.
    ~BundleSigningKey() {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    // A copy would share the folder, and the first of the two to be destroyed would delete the
    // other's key.
    BundleSigningKey(const BundleSigningKey&) = delete;
    BundleSigningKey& operator=(const BundleSigningKey&) = delete;

    // For the Info.plist's "BundleSigningPublicKey".
    const std::string& publicKeyBase64() const { return publicKey_; }

    // Writes <path>.sig; NO when the tool refuses (a name the app would not look at).
    bool sign(const std::string& path) const { return run({"sign", keyPath(), path}); }

private:
    // No shell is involved, so paths with spaces reach the script unchanged. True means that it
    // ran and exited with 0.
    bool run(const std::vector<std::string>& arguments, std::string* output = nullptr) const {
        std::string program = CVX_SOURCE_DIR "/scripts/sign-bundle";
        std::vector<std::string> texts = {program};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        std::string outputPath = folder_ + "/output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || waitpid(pid, &status, 0) != pid)
            return false;
        // Filled in even when the script exits with an error; the return value tells the two
        // apart.
        if (output) {
            std::ostringstream text;
            text << std::ifstream(outputPath).rdbuf();
            *output = text.str();
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string keyPath() const { return folder_ + "/key.pem"; }

    std::string folder_;
    std::string publicKey_;
};
