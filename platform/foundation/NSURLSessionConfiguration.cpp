/*
 * Builds the default and ephemeral configurations, the default through an exchangeable function
 * pointer held in an atomic, so that it can be swapped while other threads create configurations.
 */
#include "platform/foundation/NSURLSessionConfiguration.h"

#include <atomic>

namespace {
std::atomic<NSURLSessionConfiguration::DefaultSessionConfigurationImplementation>
    defaultConfigurationImplementation{&NSURLSessionConfiguration::platformDefaultSessionConfiguration};
}  // namespace

NSURLSessionConfiguration NSURLSessionConfiguration::defaultSessionConfiguration() {
    return defaultConfigurationImplementation.load()();
}

NSURLSessionConfiguration NSURLSessionConfiguration::platformDefaultSessionConfiguration() {
    NSURLSessionConfiguration configuration;
    configuration.setHTTPCookieStorage(NSHTTPCookieStorage::sharedHTTPCookieStorage());
    configuration.setURLCache(NSURLCache::sharedURLCache());
    return configuration;
}

NSURLSessionConfiguration NSURLSessionConfiguration::ephemeralSessionConfiguration() {
    NSURLSessionConfiguration configuration;
    // Made anew on each call: two ephemeral configurations share neither object, while copies of
    // one configuration share both.
    configuration.setHTTPCookieStorage(std::make_shared<NSHTTPCookieStorage>());
    configuration.setURLCache(std::make_shared<NSURLCache>(4u << 20, 0));
    return configuration;
}

NSURLSessionConfiguration::DefaultSessionConfigurationImplementation
NSURLSessionConfiguration::exchangeDefaultSessionConfigurationImplementation(
    DefaultSessionConfigurationImplementation replacement) {
    if (!replacement)
        return nullptr;
    // With A installed and then B, B gets A back, so a B that calls it runs down through A.
    return defaultConfigurationImplementation.exchange(replacement);
}
