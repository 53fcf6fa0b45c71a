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

// A handle set up with the options that every transfer shares; null when curl cannot start.
CURL* makeURLLoadingHandle(const std::string& url, const NSURLLoadingOptions& options,
                           URLLoadingDownload& download) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return nullptr;
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    download.maximumBytes = options.maximumBytes;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, options.allowFileURLs ? "file,http,https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.transferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectURLContent);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    return curl;
}

}  // namespace

std::optional<NSData> dataWithContentsOfURL(const std::string& url, const NSURLLoadingOptions& options) {
    URLLoadingDownload download;
    CURL* curl = makeURLLoadingHandle(url, options, download);
    if (!curl)
        return std::nullopt;
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        return std::nullopt;
    return NSData(std::move(download.bytes));
}

NSURLLoadingResponse sendRequest(const NSURLLoadingRequest& request, const NSURLLoadingOptions& options) {
    NSURLLoadingResponse response;
    auto fail = [&](const std::string& reason) {
        response.error =
            NSError::errorWithDomain(NSURLErrorDomain, -1, {{NSLocalizedDescriptionKey, reason}});
        return response;
    };
    URLLoadingDownload download;
    CURL* curl = makeURLLoadingHandle(request.url, options, download);
    if (!curl)
        return fail("the URL loader could not start");
    // Redirects are not followed: one would repeat the body somewhere the caller did not choose.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (!request.body.empty() || request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
        return fail(curl_easy_strerror(result));
    response.data = NSData(std::move(download.bytes));
    return response;
}

}  // namespace NSURLLoading
