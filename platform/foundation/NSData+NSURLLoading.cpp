#include "platform/foundation/NSData+NSURLLoading.h"

#include <curl/curl.h>

#include <vector>

namespace NSURLLoading {

namespace {

struct URLLoadingDownload {
    std::vector<uint8_t> bytes;
    size_t maximumBytes = 0;
};

size_t collectURLContent(char* data, size_t size, size_t count, void* user) {
    auto& download = *static_cast<URLLoadingDownload*>(user);
    size_t length = size * count;
    // Stop reading rather than fill memory.
    if (download.bytes.size() + length > download.maximumBytes)
        return 0;
    download.bytes.insert(download.bytes.end(), data, data + length);
    return length;
}

}  // namespace

std::optional<NSData> dataWithContentsOfURL(const std::string& url, const NSURLLoadingOptions& options) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return std::nullopt;
    CURL* curl = curl_easy_init();
    if (!curl)
        return std::nullopt;
    URLLoadingDownload download;
    download.maximumBytes = options.maximumBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.allowFileURLs ? "file,http,https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.transferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectURLContent);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        return std::nullopt;
    return NSData(std::move(download.bytes));
}

}  // namespace NSURLLoading
