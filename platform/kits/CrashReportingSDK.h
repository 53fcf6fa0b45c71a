#pragma once

#include <optional>
#include <string>

// The crash-reporting kit's client, as far as the app starts it: a DSN naming where reports
// go ("https://" + the project's public key of 32 lower-case hexadecimal digits + "@" +
// the service's host + "/" + the decimal project number) and the environment reports are
// filed under. A client started without a DSN of that form stays disabled, as the kit's
// does. The headless device never crashes into it; it keeps what it was started with.
// Any thread.
struct CrashReportingOptions {
    std::optional<std::string> dsn;
    std::string environment;
};

class CrashReportingSDK {
public:
    static void startWithOptions(CrashReportingOptions options);
    // Started with a well-formed DSN.
    static bool isEnabled();
    // What the last start was given; none before the first.
    static std::optional<CrashReportingOptions> options();
    static bool isValidDSN(const std::string& dsn);
};
