#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/PlistValue.h"

// The options of the analytics and configuration kit: the property list that the app
// package carries for it. Its "API_KEY" and "APP_ID" texts identify the app to the
// service.
class AnalyticsOptions {
public:
    // Nil when the file is missing or holds no dictionary.
    static std::shared_ptr<AnalyticsOptions> initWithContentsOfFile(const std::string& path);

    explicit AnalyticsOptions(PlistDictionary values) : values_(std::move(values)) {}
    std::optional<std::string> APIKey() const { return text("API_KEY"); }
    std::optional<std::string> appID() const { return text("APP_ID"); }

private:
    std::optional<std::string> text(const std::string& key) const;
    PlistDictionary values_;
};

// The kit's default app. The headless device sends no analytics; the app keeps the
// options it was configured with. Any thread.
class AnalyticsApp {
public:
    // NO with an error when the options are missing, lack their identifying texts, or the
    // default app is configured already.
    static bool configureWithOptions(const std::shared_ptr<AnalyticsOptions>& options,
                                     NSErrorPtr* error = nullptr);
    // Nil until configured.
    static std::shared_ptr<AnalyticsOptions> defaultAppOptions();
};
