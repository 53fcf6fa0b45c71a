#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/RCTEventEmitter.h"
#include "services/SharedStorage/ConfigurationResolver.h"
#include "services/SharedStorage/InstalledAppsProvider.h"
#include "services/SharedStorage/SharedStorageMessanger.h"
#include "services/SharedStorage/StorageManager.h"
#include "services/SharedStorage/WrappedUserDefaults.h"

// Text values shared by the maker's apps through one app group, known to the scripts as
// "SharedStorage":
//   get(key, storageId|null) → text|null                  rejects "100"
//   getAll(key, excludeCaller) → [{value, storageId}]     rejects "101"
//   set(key, value) → true                                rejects "102"
//   getInstalledApps() → [storageId]                      rejects "103"
//   remove(key) → true                                    rejects "104"
//   forceUpdateRelatedApps(key) → true                    rejects "105"
//   isEnabled() → boolean                                 never rejects
// and the event "SharedStorage_onSet" ({key, value}) for each value another app wrote for
// this one, delivered while the scripts listen: when they start to and whenever the app
// becomes active. The app's storage id and group come from the Info.plist keys
// "SharedStorageIdentifier" and "SharedStorageGroupId", the configuration from the data
// asset "SharedStorageConfig" (or a newer one another app stored in the group). Without
// them the module stays unavailable: every method but isEnabled rejects as disabled.
class SharedStorage : public RCTEventEmitter {
public:
    static constexpr const char* kName = "SharedStorage";
    static constexpr const char* kOnValueChanged = "SharedStorage_onSet";
    static constexpr const char* kStorageIdentifierKey = "SharedStorageIdentifier";
    static constexpr const char* kGroupIdentifierKey = "SharedStorageGroupId";
    static void registerModule();

    SharedStorage();
    ~SharedStorage() override;

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    std::vector<std::string> supportedEvents() override { return {kOnValueChanged}; }
    void startObserving() override;
    void stopObserving() override;
    void invalidate() override;

    void get(std::string key, std::optional<std::string> storageId, RCTPromiseResolveBlock resolve,
             RCTPromiseRejectBlock reject);
    void getAll(std::string key, bool excludeCaller, RCTPromiseResolveBlock resolve,
                RCTPromiseRejectBlock reject);
    void set(std::string key, std::string value, RCTPromiseResolveBlock resolve,
             RCTPromiseRejectBlock reject);
    void getInstalledApps(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void remove(std::string key, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void forceUpdateRelatedApps(std::string key, RCTPromiseResolveBlock resolve,
                                RCTPromiseRejectBlock reject);
    void isEnabled(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

private:
    bool setUp();
    void applicationDidBecomeActive();
    void checkConfigurationUpdates();
    void readUpdates();
    // Runs a set operation and leaves the messages for the apps it wrote to, as one change;
    // one that fails (it sets *error) writes nothing.
    void writeAndTell(const std::string& entry, const std::function<VisitedKeys(NSErrorPtr*)>& write,
                      NSErrorPtr* error);
    void writeUpdates(const VisitedKeys& visited);
    // Runs `operation` (given where to set its error) when the library is available,
    // rejecting with `code` on its error.
    template <class Operation>
    void perform(const char* code, const RCTPromiseRejectBlock& reject, Operation&& operation);

    bool hasListeners_ = false;
    std::shared_ptr<WrappedUserDefaults> suite_;
    std::shared_ptr<ConfigurationResolver> configurationResolver_;
    std::shared_ptr<UserDefaultsStorage> storage_;
    std::shared_ptr<SchemeInstalledAppsProvider> installedAppsProvider_;
    std::shared_ptr<StorageManager> storageManager_;  // null while unavailable
    std::shared_ptr<UDSharedStorageMessanger> messanger_;
    std::string ownStorageId_;
};
