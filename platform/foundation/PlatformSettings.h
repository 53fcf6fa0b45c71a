#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class UIUserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

// Facts about the device that the phone would report: each is a setting here so that
// the app takes them from its command line and a test can run both sides of a branch.
struct PlatformSettings {
    int systemVersionMajor = 18;
    int systemVersionMinor = 0;
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::Phone;
    double screenWidth = 393;
    double screenHeight = 852;
    double screenScale = 3;
    // Insets of the screen's safe area (status bar and home indicator).
    double safeAreaTop = 59;
    double safeAreaBottom = 34;
    // The IANA name of the device's time zone ("Europe/Paris"); empty: the host's.
    std::string timeZone;
    // The device's language and region as a locale identifier ("en_US", "de_DE",
    // "th_TH"): the locale library's formats, calendar and measurement system follow it,
    // and its language is the user's first preferred language.
    std::string locale = "en_US";
    // What the device answers as the vendor's identifier for this app; empty: none (the
    // device cannot tell yet).
    std::string identifierForVendor = "6F9619FF-8B86-4011-B42D-00C04FC964FF";
    // The app-package folder that is the main bundle.
    std::string mainBundlePath;
    // The folder under which the app's container and the app-group containers live.
    std::string containerRoot;
    // The device's host table for URL loading, in libcurl's connect-to form
    // "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" (tests send names to a local server).
    std::vector<std::string> hostConnectTo;
    // A PEM file of certificates trusted besides the system's (a test server's).
    std::string trustedCertificatesFile;

    // The settings in force. Change them through update() from tests and start-up code.
    static PlatformSettings current();
    // What the reader takes from the settings in force, without copying the rest: for the
    // paths that ask on every request.
    template <class Reader>
    static auto read(Reader&& reader) {
        std::lock_guard lock(mutex());
        return reader(stored());
    }
    static void update(const std::function<void(PlatformSettings&)>& change);
    static void reset();

    // "18.0"
    std::string systemVersion() const;
    // YES when the system version is at least major.minor.
    bool isVersionAtLeast(int major, int minor = 0) const;

private:
    static std::mutex& mutex();
    static PlatformSettings& stored();
};
