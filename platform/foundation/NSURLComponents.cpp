/*
 * Translates between the percent-encoded parts held in parts_ and the decoded text callers work
 * with. Getters decode a copy and the setters here encode before storing, so the stored parts stay
 * in written form. Nothing is checked as a whole until URL() or string() puts the parts together,
 * so parts may be set in any order. queryItems() and setQueryItems() are counterparts over the
 * same stored query.
 */
#include "platform/foundation/NSURLComponents.h"

#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSString+NSURLUtilities.h"

namespace {
// Text that cannot be decoded is answered as written, so a part that is present never turns into a
// missing one.
std::string decodedOrRaw(const std::string& text) {
    return NSURLUtilities::stringByRemovingPercentEncoding(text).value_or(text);
}

// A missing part stays nullopt, distinct from one that is present but empty.
std::optional<std::string> decoded(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return decodedOrRaw(*text);
}
}  // namespace

std::shared_ptr<NSURLComponents> NSURLComponents::componentsWithString(const std::string& text) {
    auto parts = URLParts::parse(text);
    if (!parts)
        return nullptr;
    return std::make_shared<NSURLComponents>(std::move(*parts));
}

std::shared_ptr<NSURLComponents> NSURLComponents::componentsWithURL(const std::shared_ptr<NSURL>& url) {
    if (!url)
        return nullptr;
    return std::make_shared<NSURLComponents>(url->parts());
}

std::shared_ptr<NSURL> NSURLComponents::URL() const {
    if (!parts_.isConsistent())
        return nullptr;
    std::string text = parts_.string();
    // Empty parts are consistent but make no URL; string() answers the empty text for them.
    if (text.empty())
        return nullptr;
    return std::make_shared<NSURL>(parts_, std::move(text));
}

std::optional<std::string> NSURLComponents::string() const {
    if (!parts_.isConsistent())
        return std::nullopt;
    return parts_.string();
}

std::optional<std::string> NSURLComponents::host() const {
    if (!parts_.host)
        return std::nullopt;
    const std::string& host = *parts_.host;
    // Only the brackets come off an IP literal, with no decoding: "[::1]" gives "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return decodedOrRaw(host);
}

std::string NSURLComponents::path() const {
    return decodedOrRaw(parts_.path);
}
std::optional<std::string> NSURLComponents::query() const {
    return decoded(parts_.query);
}
std::optional<std::string> NSURLComponents::fragment() const {
    return decoded(parts_.fragment);
}

std::optional<std::vector<NSURLQueryItem>> NSURLComponents::queryItems() const {
    if (!parts_.query)
        return std::nullopt;
    std::vector<NSURLQueryItem> items;
    const std::string& query = *parts_.query;
    // A query that is present but empty has no items; the loop below would make one with an empty
    // name.
    if (query.empty())
        return items;
    // "a=1&b&c=x=y" gives a with "1", b with no value and c with "x=y". A trailing "&" adds a last
    // item with an empty name.
    size_t start = 0;
    for (;;) {
        size_t end = query.find('&', start);
        std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t equals = pair.find('=');
        NSURLQueryItem item;
        // Decoding comes after the split, so an escaped "&" or "=" stays part of its name or
        // value.
        item.name = decodedOrRaw(pair.substr(0, equals));
        if (equals != std::string::npos)
            item.value = decodedOrRaw(pair.substr(equals + 1));
        items.push_back(std::move(item));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

void NSURLComponents::setHost(const std::optional<std::string>& host) {
    if (!host) {
        parts_.host.reset();
    } else if (!host->empty() && host->front() == '[') {
        parts_.host = *host;
    } else if (host->find(':') != std::string::npos) {
        // A bare colon would read as the start of a port, so the host is taken for an IP literal:
        // "::1" is stored as "[::1]".
        parts_.host = "[" + *host + "]";
    } else {
        // Brackets are escaped here too, since they would otherwise look like the marks of an IP
        // literal.
        parts_.host = NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
            *host, NSCharacterSet::URLHostAllowedCharacterSet().byRemovingCharactersInString(":[]"));
    }
}

void NSURLComponents::setPath(const std::string& path) {
    parts_.path = NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        path, NSCharacterSet::URLPathAllowedCharacterSet());
}

void NSURLComponents::setQuery(const std::optional<std::string>& query) {
    if (!query) {
        parts_.query.reset();
        return;
    }
    parts_.query = NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        *query, NSCharacterSet::URLQueryAllowedCharacterSet());
}

void NSURLComponents::setFragment(const std::optional<std::string>& fragment) {
    if (!fragment) {
        parts_.fragment.reset();
        return;
    }
    parts_.fragment = NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        *fragment, NSCharacterSet::URLFragmentAllowedCharacterSet());
}

void NSURLComponents::setQueryItems(const std::optional<std::vector<NSURLQueryItem>>& items) {
    if (!items) {
        parts_.query.reset();
        return;
    }
    // A raw "&" would split the pair, "#" would start the fragment, and many servers read "+" as a
    // space. "=" is escaped in names only, because reading splits at the first one. Names and
    // values "a=b" with "1&2", then "c" with none, give "a%3Db=1%262&c".
    auto valueAllowed = NSCharacterSet::URLQueryAllowedCharacterSet().byRemovingCharactersInString("&+#");
    auto nameAllowed = valueAllowed.byRemovingCharactersInString("=");
    std::string query;
    for (size_t i = 0; i < items->size(); ++i) {
        const auto& item = (*items)[i];
        if (i)
            query += "&";
        query += NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(item.name, nameAllowed);
        // An empty value still writes its "=", so "c=" and "c" read back differently.
        if (item.value)
            query += "=" + NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(*item.value,
                                                                                              valueAllowed);
    }
    parts_.query = std::move(query);
}
