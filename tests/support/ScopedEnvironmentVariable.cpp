/*
 * Saves an environment variable's value, changes it through apply(), and restores it the same way
 * on destruction.
 */
#include "support/ScopedEnvironmentVariable.h"

#include <cstdlib>
#include <ctime>

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
    // An unset variable leaves previous_ empty, which apply() turns into unsetenv; an empty value
    // is restored as empty.
    if (const char* previous = std::getenv(name_.c_str()))
        previous_ = previous;
    set(value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    apply(previous_);
}

void ScopedEnvironmentVariable::set(const std::string& value) {
    apply(value);
}

void ScopedEnvironmentVariable::apply(const std::optional<std::string>& value) {
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
    if (name_ == "TZ")
        ::tzset();
}
