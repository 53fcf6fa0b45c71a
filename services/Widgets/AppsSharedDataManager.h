#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSHTTPCookie.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"

// What the app shares with its home-screen widgets through the app group named by the
// Info.plist's "JSWidgetsAppGroupID": the group's defaults suite, its folders, and its
// cookie storage. Made once per process (the group is read then); any thread.
//
//   group container/WidgetDependencies/<file>           dependency scripts
//   group container/WidgetScripts/<widget>/<file>       a widget's scripts and PNG images
//   group defaults "configured_widgets"                 the configured widget names
//   group defaults "WidgetsSharedHeaders"               headers the widgets' requests send
//   the group's cookie storage                          cookies for those requests
//
// Folder and file names come from scripts: each must be a plain path component
// (isPlainPathComponent) and stay inside its folder, or the operation fails.
class AppsSharedDataManager : public NSObject {
public:
    static constexpr const char* kAppGroupKey = "JSWidgetsAppGroupID";
    static constexpr const char* kDependenciesFolder = "WidgetDependencies";
    static constexpr const char* kScriptsFolder = "WidgetScripts";
    static constexpr const char* kSharedHeadersKey = "WidgetsSharedHeaders";

    static std::shared_ptr<AppsSharedDataManager> sharedInstance();
    // For the given group (none: no group); tests make their own.
    explicit AppsSharedDataManager(std::optional<std::string> appGroupId);

    const std::optional<std::string>& appGroupId() const { return appGroupId_; }
    // The group's suite; the app's own defaults without a group; nil when refused.
    const NSUserDefaultsPtr& groupUserDefaults() const { return groupUserDefaults_; }

    // Into the group's cookie storage, in order; an empty list does nothing.
    void saveSharedCookies(const std::vector<NSHTTPCookiePtr>& cookies);
    // Replaces the stored headers; an empty map does nothing.
    void saveSharedHeaders(const std::map<std::string, std::string>& headers);
    // Writes the text as UTF-8, atomically, into the folder (made when missing):
    // "WidgetDependencies" or "WidgetScripts/<widget>".
    bool saveSharedFileInFolder(const std::string& folder, const std::string& fileName,
                                const std::string& content);
    // Writes bytes, atomically as the text files are.
    bool saveSharedDataInFolder(const std::string& folder, const std::string& fileName, const NSData& data);
    // Removes the folder; one that did not exist counts as removed.
    bool deleteSharedFolder(const std::string& folder);
    // The folder "WidgetScripts/<widget>", or none for a name that is not plain.
    static std::optional<std::string> widgetFolderNamed(const std::string& widgetName);

private:
    // The folder's path in the group container (made when asked), none without one.
    std::optional<std::string> sharedFolderNamed(const std::string& folder, bool create) const;
    std::optional<std::string> sharedFilePath(const std::string& folder, const std::string& fileName) const;

    std::optional<std::string> appGroupId_;
    NSUserDefaultsPtr groupUserDefaults_;
};
