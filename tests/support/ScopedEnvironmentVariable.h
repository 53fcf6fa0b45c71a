#pragma once

#include <optional>
#include <string>

// Sets an environment variable for its lifetime and puts back what was there before (or
// its absence), so that a case that changes the time zone or the language leaves the
// next case in the process the environment it started with. A change of TZ reaches the
// C library's time functions at once.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::string& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    void set(const std::string& value);

private:
    void apply(const std::optional<std::string>& value);

    std::string name_;
    std::optional<std::string> previous_;
};
