/*
 * Decides whether names from scripts may become paths, one check looking only at the text and the
 * other resolving links on disk.
 */
#include "services/Widgets/WidgetPathNames.h"

#include <filesystem>

bool isPlainPathComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::string> pathInsideFolder(const std::string& folder, const std::string& relative) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::weakly_canonical(folder, error);
    if (error)
        return std::nullopt;
    fs::path target = fs::weakly_canonical(fs::path(folder) / relative, error);
    if (error)
        return std::nullopt;
    // Compares whole components, not characters: for base /a/b, target /a/bc differs at the last
    // one. The base itself is refused too.
    auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (baseEnd != base.end() || target == base)
        return std::nullopt;
    return folder + "/" + relative;
}
