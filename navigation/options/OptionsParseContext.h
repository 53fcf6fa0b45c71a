#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the options being read came from, so that a warning about one of them names it as
// the script wrote it: the screen ("Details") and the path of keys down to the entry
// ("topBar.title.text", "topBar.rightButtons[1].text"). Kept per thread; scopes set it for
// the reading done inside them and put back what was there.
namespace options_parse {

// Names the screen (a layout node's id, the component a command names) whose options are
// read while it lives.
class ScreenScope {
public:
    explicit ScreenScope(std::string screen);
    ~ScreenScope();
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

private:
    std::string previous_;
};

// Adds one key (and, for the element of a list, its index) to the path while it lives.
// The key must outlive the scope; an empty key adds nothing.
class KeyScope {
public:
    explicit KeyScope(std::string_view key, std::ptrdiff_t index = -1);
    ~KeyScope();
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

private:
    bool pushed_ = false;
};

// "Screen: path.key" for the entry under `key` of the map being read (the map itself when
// the key is empty); without the screen when none is named.
std::string describeEntry(std::string_view key);

// Whether unknown keys are warned about: in builds for development only, since a
// shipped app's scripts are not changed by reading its log.
#ifdef NDEBUG
inline constexpr bool kWarnsOfUnknownKeys = false;
#else
inline constexpr bool kWarnsOfUnknownKeys = true;
#endif

}  // namespace options_parse
