/*
 * Keeps, for each thread, the screen and the key path being read, and joins them into the name
 * that log messages give an entry. The scopes change this record when constructed and undo the
 * change when destroyed, so nested scopes must end in the reverse order of their creation.
 */
#include "navigation/options/OptionsParseContext.h"

#include <vector>

namespace options_parse {

namespace {

struct Segment {
    std::string_view key;
    std::ptrdiff_t index;
};

struct Context {
    std::string screen;
    std::vector<Segment> path;
};

Context& context() {
    thread_local Context current;
    return current;
}

}  // namespace

ScreenScope::ScreenScope(std::string screen) : previous_(std::move(context().screen)) {
    context().screen = std::move(screen);
}

ScreenScope::~ScreenScope() {
    context().screen = std::move(previous_);
}

KeyScope::KeyScope(std::string_view key, std::ptrdiff_t index) {
    if (key.empty())
        return;
    context().path.push_back({key, index});
    pushed_ = true;
}

KeyScope::~KeyScope() {
    // A scope made with an empty key pushed nothing; popping for it would drop the enclosing
    // scope's segment.
    if (pushed_)
        context().path.pop_back();
}

std::string describeEntry(std::string_view key) {
    const Context& current = context();
    std::string path;
    auto append = [&](std::string_view name, std::ptrdiff_t index) {
        if (!path.empty())
            path += '.';
        path += name;
        if (index >= 0)
            path += "[" + std::to_string(index) + "]";
    };
    for (const auto& segment : current.path) append(segment.key, segment.index);
    if (!key.empty())
        append(key, -1);
    if (path.empty())
        path = "options";
    return current.screen.empty() ? path : current.screen + ": " + path;
}

}  // namespace options_parse
