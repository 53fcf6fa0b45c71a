/*
 * Serves script calls that keep widget data in the app group: values and the list of configured
 * widgets go to the group's defaults, scripts and images go to files in its folders, and both are
 * reached through the shared AppsSharedDataManager. Both methods that store script values share
 * storeValue, and failures are reported through rejectWith under a numeric code. A widget name
 * becomes a folder through widgetFolderNamed, and a name that yields no folder fails the call
 * before anything is written or deleted. Saving does not refresh the widgets; scripts call
 * reloadAllWidgets for that.
 */
#include "services/Widgets/RNWidgets.h"

#include <algorithm>

#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIImage.h"
#include "platform/widgetkit/WidgetCenter.h"
#include "services/Widgets/AppsSharedDataManager.h"

namespace {

// The defaults hold no null: a null inside a value is left out.
ScriptValue withoutNulls(const ScriptValue& value) {
    // Members are cleaned recursively, so {"a":null,"b":[1,null,2]} becomes {"b":[1,2]}; dropping
    // a null from an array moves the later elements down.
    if (value.is_object()) {
        ScriptValue kept = ScriptValue::object();
        for (auto& [key, member] : value.items()) {
            if (!member.is_null())
                kept[key] = withoutNulls(member);
        }
        return kept;
    }
    if (value.is_array()) {
        ScriptValue kept = ScriptValue::array();
        for (auto& member : value) {
            if (!member.is_null())
                kept.push_back(withoutNulls(member));
        }
        return kept;
    }
    // A null passed in directly comes back unchanged; storeValue deals with that case before it
    // calls here.
    return value;
}

}  // namespace

void RNWidgets::registerModule() {
    RCTRegisterModule<RNWidgets>(kName);
}

// The quoted names are what scripts call, so changing one breaks the scripts although this still
// compiles.
void RNWidgets::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("setSharedValue", &RNWidgets::setSharedValue);
    exporter.method("getSharedValue", &RNWidgets::getSharedValue);
    exporter.method("setConfiguredWidgetNames", &RNWidgets::setConfiguredWidgetNames);
    exporter.method("saveSharedDependencyScript", &RNWidgets::saveSharedDependencyScript);
    exporter.method("saveSharedScriptContent", &RNWidgets::saveSharedScriptContent);
    exporter.method("saveSharedImage", &RNWidgets::saveSharedImage);
    exporter.method("deleteWidget", &RNWidgets::deleteWidget);
    exporter.method("deleteAllWidgets", &RNWidgets::deleteAllWidgets);
    exporter.method("reloadAllWidgets", &RNWidgets::reloadAllWidgets);
}

// The code travels twice, as the text given to the promise and as the number of the NSError, so
// both stay equal.
void RNWidgets::rejectWith(const RCTPromiseRejectBlock& reject, long code, const std::string& message) {
    reject(std::to_string(code), message,
           NSError::errorWithDomain(kErrorDomain, code, {{NSLocalizedDescriptionKey, message}}));
}

// Converts and tests the value before it touches the defaults, so a value that fails a check
// leaves the earlier one in place. On false, *error is set; the callers rely on that when they
// read its description.
bool RNWidgets::storeValue(const ScriptValue& value, const std::string& key, NSErrorPtr* error) {
    auto refuse = [&](const std::string& reason) {
        *error = NSError::errorWithDomain(kErrorDomain, 104, {{NSLocalizedDescriptionKey, reason}});
        return false;
    };
    auto& defaults = AppsSharedDataManager::sharedInstance()->groupUserDefaults();
    if (!defaults)
        return true;
    std::optional<PlistValue> stored;
    // A null or discarded value leaves `stored` empty, and setObject then removes the key.
    if (!value.is_null() && !value.is_discarded()) {
        stored = PlistValue::fromJSON(withoutNulls(value));
        if (!stored)
            return refuse("the value is not one the settings can hold");
        // As the settings file will hold it, under its key: what it cannot read back must
        // never reach it.
        NSErrorPtr unwritable;
        if (!NSPropertyListSerialization::dataWithPropertyList(PlistValue(PlistDictionary{{key, *stored}}),
                                                               NSPropertyListBinaryFormat_v1_0, &unwritable))
            return refuse(unwritable ? unwritable->localizedDescription() : "the value cannot be stored");
    }
    defaults->setObject(stored, key);
    // Written out at once, so that a failing write is reported to this caller.
    if (!defaults->synchronize())
        return refuse("the group's settings cannot be written");
    return true;
}

void RNWidgets::setSharedValue(ScriptValue value, std::string key, RCTPromiseResolveBlock resolve,
                               RCTPromiseRejectBlock reject) {
    NSErrorPtr error;
    if (!storeValue(value, key, &error))
        return rejectWith(reject, 104, "setSharedValue failed: " + error->localizedDescription());
    resolve(true);
}

// Does not reject: missing group defaults and an unknown key both come back as null.
void RNWidgets::getSharedValue(std::string key, RCTPromiseResolveBlock resolve,
                               RCTPromiseRejectBlock reject) {
    auto& defaults = AppsSharedDataManager::sharedInstance()->groupUserDefaults();
    auto value = defaults ? defaults->objectForKey(key) : std::nullopt;
    resolve(value ? value->toJSON() : ScriptValue(nullptr));
}

// Nothing here checks that the value is a list of names, which is why deleteWidget tests the
// elements before it edits the list.
void RNWidgets::setConfiguredWidgetNames(ScriptValue value, RCTPromiseResolveBlock resolve,
                                         RCTPromiseRejectBlock reject) {
    NSErrorPtr error;
    if (!storeValue(value, configuredWidgetsSharedUserDefaultKey, &error))
        return rejectWith(reject, 104, "setConfiguredWidgetNames failed: " + error->localizedDescription());
    resolve(true);
}

void RNWidgets::saveSharedDependencyScript(std::string content, std::string fileName,
                                           RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    if (!AppsSharedDataManager::sharedInstance()->saveSharedFileInFolder(
            AppsSharedDataManager::kDependenciesFolder, fileName, content))
        return rejectWith(reject, 103, "saveSharedDependencyScript failed");
    resolve(true);
}

void RNWidgets::saveSharedScriptContent(std::string content, std::string fileName, std::string widgetName,
                                        RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto folder = AppsSharedDataManager::widgetFolderNamed(widgetName);
    // The folder is tested first because the save dereferences it.
    if (!folder ||
        !AppsSharedDataManager::sharedInstance()->saveSharedFileInFolder(*folder, fileName, content))
        return rejectWith(reject, 100, "saveSharedScriptContent failed");
    resolve(true);
}

void RNWidgets::saveSharedImage(ScriptValue json, std::string fileName, std::string widgetName,
                                RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    // An object, or the first entry of an array, is the source, so [a, b] saves a. This check
    // comes first because front() must not be called on an empty array.
    bool hasEntries = (json.is_object() || json.is_array()) && !json.empty();
    if (!hasEntries)
        return rejectWith(reject, 101, "saveSharedImage called with invalid (empty) image");
    auto image = RCTConvert::UIImage(json.is_array() ? json.front() : json);
    // The bytes are PNG whatever ending fileName has.
    auto png = image ? UIImagePNGRepresentation(image) : std::nullopt;
    auto folder = AppsSharedDataManager::widgetFolderNamed(widgetName);
    if (!png || !folder ||
        !AppsSharedDataManager::sharedInstance()->saveSharedDataInFolder(*folder, fileName, *png))
        return rejectWith(reject, 101, "saveSharedImage failed");
    resolve(true);
}

// Answers false instead of rejecting when the name gives no folder or the deletion fails; the list
// of names is then left alone.
void RNWidgets::deleteWidget(std::string widgetName, RCTPromiseResolveBlock resolve,
                             RCTPromiseRejectBlock reject) {
    auto manager = AppsSharedDataManager::sharedInstance();
    auto folder = AppsSharedDataManager::widgetFolderNamed(widgetName);
    if (!folder || !manager->deleteSharedFolder(*folder))
        return resolve(false);
    auto& defaults = manager->groupUserDefaults();
    auto names = defaults ? defaults->arrayForKey(configuredWidgetsSharedUserDefaultKey) : std::nullopt;
    // One entry that is not text leaves the whole list as it is, because the loop below
    // dereferences string() on each element.
    bool allText =
        names && std::all_of(names->begin(), names->end(), [](const PlistValue& v) { return v.isString(); });
    if (allText) {
        PlistArray kept;
        // With ["a","b","a"] stored, deleting "a" keeps ["b"].
        for (auto& name : *names) {
            if (*name.string() != widgetName)
                kept.push_back(name);
        }
        defaults->setObject(PlistValue(std::move(kept)), configuredWidgetsSharedUserDefaultKey);
    }
    resolve(true);
}

// The folder goes first: if it cannot be deleted, the call rejects and the list of names is kept.
void RNWidgets::deleteAllWidgets(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto manager = AppsSharedDataManager::sharedInstance();
    if (!manager->deleteSharedFolder(AppsSharedDataManager::kScriptsFolder))
        return rejectWith(reject, 102, "Failed to delete widgets shared folder");
    if (auto& defaults = manager->groupUserDefaults())
        defaults->removeObjectForKey(configuredWidgetsSharedUserDefaultKey);
    resolve(true);
}

// Resolves once the reload is asked for, not when the timelines are rebuilt.
void RNWidgets::reloadAllWidgets(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    WidgetCenter::shared().reloadAllTimelines();
    resolve(true);
}
