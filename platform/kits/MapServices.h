#pragma once

#include <optional>
#include <string>

// The map kit's process-wide services: the API key its map views authenticate with. The
// headless device draws no maps; the kit keeps the key it was given. Any thread.
class MapServices {
public:
    // NO for an empty key, which the kit refuses.
    static bool provideAPIKey(const std::string& key);
    // None until a key was provided.
    static std::optional<std::string> APIKey();
};
