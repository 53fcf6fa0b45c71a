#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/SharedStorage/SharedStorageConfiguration.h"

// Whether an app that handles a URL scheme is installed.
class SchemeAppVerifier {
public:
    virtual ~SchemeAppVerifier() = default;
    virtual bool isAppInstalled(const std::string& scheme) const = 0;
};

// Asks the application whether it can open "<scheme>://test"; a scheme that forms no
// valid URL counts as not installed.
class SchemeAppVerifierImp : public SchemeAppVerifier {
public:
    bool isAppInstalled(const std::string& scheme) const override;
};

// Which of the configured apps are on the device.
class InstalledAppsProvider {
public:
    virtual ~InstalledAppsProvider() = default;
    // Storage ids of the configured apps that are installed, in the configuration's order.
    virtual std::vector<std::string> getInstalledApps() const = 0;
    // Storage ids of every configured app, in the configuration's order.
    virtual std::vector<std::string> getDeclaredApps() const = 0;
    virtual bool isAppInstalled(const std::string& storageId) const = 0;
    virtual void updateConfiguration(const Configuration& configuration) = 0;
};

// Tests each app's scheme on every call: apps come and go while this one runs.
class SchemeInstalledAppsProvider : public InstalledAppsProvider {
public:
    SchemeInstalledAppsProvider(const Configuration& configuration,
                                std::shared_ptr<SchemeAppVerifier> schemeVerifier)
        : appIds_(configuration.app_ids), schemeVerifier_(std::move(schemeVerifier)) {}

    std::vector<std::string> getInstalledApps() const override;
    std::vector<std::string> getDeclaredApps() const override;
    bool isAppInstalled(const std::string& storageId) const override;
    void updateConfiguration(const Configuration& configuration) override { appIds_ = configuration.app_ids; }

private:
    std::vector<AppId> appIds_;
    std::shared_ptr<SchemeAppVerifier> schemeVerifier_;
};
