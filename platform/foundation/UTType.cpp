/*
 * Finds the type for a file-name extension and tells whether one type conforms to another by
 * climbing a child-to-parent table. Both tables are built on first use and kept. Types and
 * extensions they do not list fall back to "public.data".
 */
#include "platform/foundation/UTType.h"

#include "platform/foundation/NSString+NSStringExtensionMethods.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Each known type and the one it conforms to directly.
const std::map<std::string, std::string>& utTypeParents() {
    // One parent per type, and no cycles: the climb in UTTypeConformsTo stops only at a match or
    // at a type without an entry.
    static const std::map<std::string, std::string> parents = {
        {"public.jpeg", "public.image"},
        {"public.png", "public.image"},
        {"public.heic", "public.image"},
        {"public.image", "public.content"},
        {"com.apple.quicktime-movie", "public.movie"},
        {"public.mpeg-4", "public.movie"},
        {"public.movie", "public.audiovisual-content"},
        {"public.video", "public.movie"},
        {"public.audio", "public.audiovisual-content"},
        {"public.audiovisual-content", "public.content"},
        {"public.plain-text", "public.text"},
        {"public.text", "public.content"},
        {"public.content", "public.data"},
        {"public.data", "public.item"},
    };
    return parents;
}

}  // namespace

bool UTTypeConformsTo(const std::string& type, const std::string& to) {
    const auto& parents = utTypeParents();
    std::string current = parents.count(type) ? type : "public.data";
    // Compares the original name, since current may already be the fallback: an unlisted type
    // still conforms to itself.
    if (type == to)
        return true;
    // From "public.jpeg" to "public.content" the steps are "public.image", then "public.content",
    // a match.
    for (;;) {
        if (current == to)
            return true;
        auto parent = parents.find(current);
        if (parent == parents.end())
            return false;
        current = parent->second;
    }
}

std::string UTTypeForFilenameExtension(const std::string& extension) {
    std::string lower = NSStringExtensionMethods::lowercaseString(extension);
    // Keys are lower case and have no dot, so "JPG" is found while ".jpg" gets the fallback.
    static const std::map<std::string, std::string> types = {
        {"jpg", "public.jpeg"},
        {"jpeg", "public.jpeg"},
        {"png", "public.png"},
        {"heic", "public.heic"},
        {"mov", "com.apple.quicktime-movie"},
        {"mp4", "public.mpeg-4"},
        {"m4v", "public.mpeg-4"},
        {"txt", "public.plain-text"},
    };
    auto found = types.find(lower);
    return found == types.end() ? "public.data" : found->second;
}
