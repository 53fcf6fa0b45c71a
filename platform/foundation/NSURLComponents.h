#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLQueryItem.h"
#include "platform/foundation/URLParts.h"

// A URL taken apart, to read or change one part. Plain getters answer decoded text; the
// percentEncoded ones answer the text as written. Plain setters escape what their part
// does not allow.
class NSURLComponents : public NSObject {
public:
    NSURLComponents() = default;
    explicit NSURLComponents(URLParts parts) : parts_(std::move(parts)) {}

    // Nil for text that NSURL::URLWithString refuses.
    static std::shared_ptr<NSURLComponents> componentsWithString(const std::string& text);
    static std::shared_ptr<NSURLComponents> componentsWithURL(const std::shared_ptr<NSURL>& url);

    // Nil when the parts cannot form a URL (a host with a path that does not start
    // with "/", for one).
    std::shared_ptr<NSURL> URL() const;
    std::optional<std::string> string() const;

    const std::optional<std::string>& scheme() const { return parts_.scheme; }
    std::optional<std::string> host() const;
    std::optional<int> port() const { return parts_.port; }
    std::string path() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;
    const std::optional<std::string>& percentEncodedHost() const { return parts_.host; }
    const std::string& percentEncodedPath() const { return parts_.path; }
    const std::optional<std::string>& percentEncodedQuery() const { return parts_.query; }
    const std::optional<std::string>& percentEncodedFragment() const { return parts_.fragment; }

    // The query split at "&", each pair at its first "=", names and values decoded (a
    // "+" stays a "+"). Nullopt when there is no query.
    std::optional<std::vector<NSURLQueryItem>> queryItems() const;

    void setScheme(std::optional<std::string> scheme) { parts_.scheme = std::move(scheme); }
    void setHost(const std::optional<std::string>& host);
    void setPort(std::optional<int> port) { parts_.port = port; }
    void setPath(const std::string& path);
    void setQuery(const std::optional<std::string>& query);
    void setPercentEncodedQuery(std::optional<std::string> query) { parts_.query = std::move(query); }
    void setFragment(const std::optional<std::string>& fragment);
    // Names and values are escaped for a query, "&", "=" (in names), "+" and "#"
    // included, so that each pair reads back as given. Nullopt removes the query.
    void setQueryItems(const std::optional<std::vector<NSURLQueryItem>>& items);

private:
    URLParts parts_;
};
