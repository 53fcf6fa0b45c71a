#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes. Tests point PlatformSettings::containerRoot (or anything else that
// writes files) into one.
class TempDirectory {
public:
    explicit TempDirectory(const std::string& prefix = "cvx-test");
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative.
    std::string join(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};
