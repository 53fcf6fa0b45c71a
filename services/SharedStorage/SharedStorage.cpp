/*
 * Script module for key-value storage shared by a group of apps. The constructor runs setUp(),
 * which wires the suite, configuration, storage manager and messenger; if a step fails the storage
 * manager stays null and the storage operations reject. Those operations run through perform(),
 * and the writing ones also through writeAndTell(), which stores values and messages in one batch.
 * Messages are read when scripts start listening and, while they listen, when the app becomes
 * active; they go out as value-changed events. The configuration is checked again at both moments.
 */
#include "services/SharedStorage/SharedStorage.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIApplication.h"
#include "services/SharedStorage/StorageUtils.h"

namespace {
std::string logQuoted(const std::string& text) {
    return "\"" + text + "\"";
}
const char* trueOrFalse(bool flag) {
    return flag ? "true" : "false";
}
}  // namespace

void SharedStorage::registerModule() {
    RCTRegisterModule<SharedStorage>(kName);
}

SharedStorage::SharedStorage() {
    if (setUp()) {
        // The block holds a bare this, so the registration must not outlive the module.
        // invalidate() and the destructor both remove it, and a second removal finds nothing.
        NSNotificationCenter::defaultCenter().addObserver(
            this, UIApplicationDidBecomeActiveNotification, nullptr,
            [this](const NSNotification&) { applicationDidBecomeActive(); });
    }
}

SharedStorage::~SharedStorage() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void SharedStorage::invalidate() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Needs two Info.plist entries: the id this app stores under and the group whose suite it shares.
// A false return leaves the module registered but disabled.
bool SharedStorage::setUp() {
    auto bundle = NSBundle::mainBundle();
    auto storageId = bundle->stringForInfoDictionaryKey(kStorageIdentifierKey);
    if (!storageId) {
        StorageUtils::log(std::string("Couldn't read bundle identifier at: ") + kStorageIdentifierKey);
        return false;
    }
    auto groupId = bundle->stringForInfoDictionaryKey(kGroupIdentifierKey);
    if (!groupId) {
        StorageUtils::log(std::string("Couldn't read group identifier at: ") + kGroupIdentifierKey);
        return false;
    }
    auto suite = NSUserDefaults::initWithSuiteName<WrappedUserDefaults>(*groupId);
    if (!suite) {
        StorageUtils::log("Couldn't create shared UserDefaults for group id: " + *groupId);
        return false;
    }
    auto resolver = std::make_shared<ConfigurationResolver>(suite);
    auto asset = StorageUtils::getAssetsConfiguration();
    if (!asset)
        return false;
    // This can write as well as read: with version 3 stored and version 5 in the asset, the asset
    // goes into the suite here.
    auto configuration = resolver->resolve(*asset);
    if (!configuration)
        return false;

    // Members are assigned after the last check that can fail. A non-null storageManager_
    // therefore means the suite, resolver, provider and messenger are set too, which is why other
    // methods test just that pointer.
    ownStorageId_ = *storageId;
    suite_ = suite;
    configurationResolver_ = resolver;
    storage_ = std::make_shared<UserDefaultsStorage>(suite);
    installedAppsProvider_ = std::make_shared<SchemeInstalledAppsProvider>(
        *configuration, std::make_shared<SchemeAppVerifierImp>());
    // The manager receives the same provider object that checkConfigurationUpdates() later
    // updates.
    storageManager_ =
        std::make_shared<StorageManager>(storage_, ownStorageId_, installedAppsProvider_, *configuration);
    messanger_ = std::make_shared<UDSharedStorageMessanger>(suite, ownStorageId_);
    return true;
}

// The base class exports the methods scripts subscribe with; without this call they could not
// listen for events.
void SharedStorage::exportMethods(RCTMethodExporter& exporter) {
    RCTEventEmitter::exportMethods(exporter);
    exporter.method("get", &SharedStorage::get);
    exporter.method("getAll", &SharedStorage::getAll);
    exporter.method("set", &SharedStorage::set);
    exporter.method("getInstalledApps", &SharedStorage::getInstalledApps);
    exporter.method("remove", &SharedStorage::remove);
    exporter.method("forceUpdateRelatedApps", &SharedStorage::forceUpdateRelatedApps);
    exporter.method("isEnabled", &SharedStorage::isEnabled);
}

// Settles the failure side of a promise in one place. An operation that sets the error must return
// without resolving, or the promise would be answered twice. It runs before this method returns,
// so the lambdas may capture the caller's locals by reference.
template <class Operation>
void SharedStorage::perform(const char* code, const RCTPromiseRejectBlock& reject, Operation&& operation) {
    NSErrorPtr error;
    if (storageManager_)
        operation(&error);
    else
        error = sharedStorageLibraryDisabledError();
    if (!error)
        return;
    auto description = error->localizedDescription();
    reject(code, description, error);
    StorageUtils::log(description);
}

// A key without a value resolves with null and is no error. "noId" stands in for a missing storage
// id in the log alone; the manager gets the empty optional.
void SharedStorage::get(std::string key, std::optional<std::string> storageId, RCTPromiseResolveBlock resolve,
                        RCTPromiseRejectBlock reject) {
    std::string entry = "get(" + logQuoted(key) + ", " + logQuoted(storageId.value_or("noId")) + ")";
    StorageUtils::log(entry);
    perform("100", reject, [&](NSErrorPtr* error) {
        auto value = storageManager_->get(key, storageId, error);
        if (*error)
            return;
        resolve(value ? ScriptValue(*value) : ScriptValue());
        StorageUtils::log(entry + " -> result");
    });
}

void SharedStorage::getAll(std::string key, bool excludeCaller, RCTPromiseResolveBlock resolve,
                           RCTPromiseRejectBlock reject) {
    StorageUtils::log("getAll(" + logQuoted(key) + ")");
    perform("101", reject, [&](NSErrorPtr* error) {
        auto found = storageManager_->getAll(key, excludeCaller, error);
        if (*error)
            return;
        ScriptValue responses = ScriptValue::array();
        for (const auto& response : found) {
            ScriptValue map = {{"storageId", response.storageId}};
            // An app without a value keeps its entry but gets no "value" field, so scripts can
            // tell absent from empty text: [{storageId: "a", value: "1"}, {storageId: "b"}].
            if (response.value)
                map["value"] = *response.value;
            responses.push_back(std::move(map));
        }
        StorageUtils::log("getAll(" + logQuoted(key) +
                          ", excludeCaller: " + logQuoted(trueOrFalse(excludeCaller)) + " -> result");
        resolve(responses);
    });
}

void SharedStorage::set(std::string key, std::string value, RCTPromiseResolveBlock resolve,
                        RCTPromiseRejectBlock reject) {
    std::string entry = "set key: " + key + " val: " + StorageUtils::loggedValue(value);
    StorageUtils::log(entry);
    perform("102", reject, [&](NSErrorPtr* error) {
        writeAndTell(
            entry, [&](NSErrorPtr* failure) { return storageManager_->set(key, value, false, failure); },
            error);
        // Tested after writeAndTell() has returned, so the scripts hear true once the batch has
        // ended, not while it is being written.
        if (!*error)
            resolve(true);
    });
}

void SharedStorage::getInstalledApps(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    StorageUtils::log("getInstalledApps()");
    perform("103", reject, [&](NSErrorPtr* error) {
        ScriptValue apps = storageManager_->getInstalledApps(error);
        if (*error)
            return;
        resolve(apps);
        StorageUtils::log("getInstalledApps() -> result");
    });
}

// A removal is announced like a write: the keys the manager visited go to the messenger, so
// related apps learn of it.
void SharedStorage::remove(std::string key, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    std::string entry = "remove key: " + key;
    StorageUtils::log(entry);
    perform("104", reject, [&](NSErrorPtr* error) {
        writeAndTell(
            entry, [&](NSErrorPtr* failure) { return storageManager_->remove(key, failure); }, error);
        if (!*error)
            resolve(true);
    });
}

void SharedStorage::forceUpdateRelatedApps(std::string key, RCTPromiseResolveBlock resolve,
                                           RCTPromiseRejectBlock reject) {
    std::string entry = "forceUpdateRelatedApps key: " + key;
    StorageUtils::log(entry);
    perform("105", reject, [&](NSErrorPtr* error) {
        writeAndTell(
            entry, [&](NSErrorPtr* failure) { return storageManager_->forceUpdateRelatedApps(key, failure); },
            error);
        if (!*error)
            resolve(true);
    });
}

// Bypasses perform() on purpose of its answer: a disabled library resolves with false here, where
// the other calls would reject.
void SharedStorage::isEnabled(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    bool enabled = storageManager_ && storageManager_->isEnabled();
    StorageUtils::log(std::string("isEnabled: ") + trueOrFalse(enabled));
    resolve(enabled);
}

// suite_ is used without a check because callers come from inside perform(), which runs them when
// storageManager_ exists. The error goes into the caller's pointer and is read after this returns,
// so performBatch() has to run its block before returning.
void SharedStorage::writeAndTell(const std::string& entry,
                                 const std::function<VisitedKeys(NSErrorPtr*)>& write, NSErrorPtr* error) {
    // The values and the messages to the apps they reach are one change of the suite: one
    // durable write, and a reader never sees a message without its value.
    suite_->performBatch([&] {
        auto visited = write(error);
        // A failed write announces nothing, so other apps are not told of a change that was
        // reported as an error.
        if (*error)
            return;
        StorageUtils::log(entry + " -> result");
        writeUpdates(visited);
    });
}

void SharedStorage::writeUpdates(const VisitedKeys& visited) {
    for (const auto& visitedKey : visited) messanger_->writeUpdate(visitedKey, nullptr);
}

void SharedStorage::readUpdates() {
    messanger_->readUpdates([this](const VisitedKey& visitedKey) {
        if (hasListeners_)
            sendEventWithName(kOnValueChanged, visitedKey.toDictionary());
    });
}

// Another app of the group may have stored a newer configuration since the last look. If the asset
// is missing or does not decode, the one in use stays. Manager and provider are both updated, as
// the provider keeps its own copy of the app list.
void SharedStorage::checkConfigurationUpdates() {
    auto asset = StorageUtils::getAssetsConfiguration();
    if (!asset)
        return;
    auto configuration = configurationResolver_->resolve(*asset);
    if (!configuration)
        return;
    storageManager_->updateConfiguration(*configuration);
    installedAppsProvider_->updateConfiguration(*configuration);
}

void SharedStorage::startObserving() {
    // Set before readUpdates(), which forwards nothing while the flag is false; in the other order
    // the waiting messages would be read without reaching the scripts.
    hasListeners_ = true;
    if (!storageManager_)
        return;
    readUpdates();
    checkConfigurationUpdates();
}

// Clears the flag and leaves the activation observer in place, so configuration checks go on
// without listeners.
void SharedStorage::stopObserving() {
    hasListeners_ = false;
}

void SharedStorage::applicationDidBecomeActive() {
    if (!storageManager_)
        return;
    // With nobody listening the messages are left unread, for startObserving() to pick up later.
    if (hasListeners_)
        readUpdates();
    checkConfigurationUpdates();
}
