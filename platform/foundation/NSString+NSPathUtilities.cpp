/*
 * Splits and joins slash-separated paths as text, without looking at the disk. The functions that
 * cut a path tidy it first, so the last slash they find has a component after it unless the path
 * is the root. Joining tidies afterwards instead, and "." and ".." are ordinary components
 * throughout.
 */
#include "platform/foundation/NSString+NSPathUtilities.h"

#include "platform/foundation/NSPathUtilities.h"

namespace NSPathUtilities {

namespace {
// Repeated slashes collapsed, trailing slashes dropped (the root stays "/").
std::string tidy(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}
}  // namespace

std::string lastPathComponent(const std::string& path) {
    std::string tidied = tidy(path);
    if (tidied == "/")
        return tidied;
    auto slash = tidied.rfind('/');
    return slash == std::string::npos ? tidied : tidied.substr(slash + 1);
}

std::string pathExtension(const std::string& path) {
    std::string last = lastPathComponent(path);
    auto dot = last.rfind('.');
    // A dot in front marks a hidden name: ".hidden" has no extension, ".a.txt" has "txt".
    if (dot == std::string::npos || dot == 0)
        return {};
    return last.substr(dot + 1);
}

std::string stringByDeletingLastPathComponent(const std::string& path) {
    std::string tidied = tidy(path);
    if (tidied == "/")
        return tidied;
    auto slash = tidied.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/a" the substr below would give an empty text, not the root.
    if (slash == 0)
        return "/";
    return tidied.substr(0, slash);
}

std::string stringByDeletingPathExtension(const std::string& path) {
    std::string tidied = tidy(path);
    std::string extension = pathExtension(tidied);
    // A name ending in a dot, such as "a.", has an empty extension and keeps its dot.
    if (extension.empty())
        return tidied;
    // The extra 1 is the dot: "/tmp/scratch.tiff" keeps 17 - 4 - 1 = 12 characters.
    return tidied.substr(0, tidied.size() - extension.size() - 1);
}

std::string stringByAppendingPathComponent(const std::string& path, const std::string& component) {
    if (path.empty())
        return tidy(component);
    if (component.empty())
        return tidy(path);
    // The added slash may double one already there: "/" and "a" make "//a", tidied to "/a".
    return tidy(path + "/" + component);
}

std::string stringByAppendingPathExtension(const std::string& path, const std::string& extension) {
    std::string tidied = tidy(path);
    if (extension.empty())
        return tidied;
    return tidied + "." + extension;
}

std::string stringByExpandingTildeInPath(const std::string& path) {
    if (path == "~")
        return NSHomeDirectory();
    if (path.rfind("~/", 0) == 0)
        return stringByAppendingPathComponent(NSHomeDirectory(), path.substr(2));
    // Another user's form, "~name", is returned unchanged.
    return path;
}

}  // namespace NSPathUtilities
