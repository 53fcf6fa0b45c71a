// A widget of the app's group, for the test of data shared between processes: it reads
// what the app wrote into the group and prints it as one JSON line.
//
//   widgets_reader <container root> <group> <widget> <request URL>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PlatformSettings.h"

// Gathers what the app left in its group and prints it as a single JSON object. The container root
// is set first, and then the group name opens three stores: the group's directory, its user
// defaults and its cookie storage. The two lambdas turn a missing file or default into JSON null,
// so the report has the same keys whatever was found. The exit status does not tell of missing
// items; a caller has to look at the printed line.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <container root> <group> <widget> <request URL>\n", argv[0]);
        return 2;
    }
    PlatformSettings::update([&](PlatformSettings& settings) { settings.containerRoot = argv[1]; });
    std::string group = argv[2], widget = argv[3];
    auto container =
        NSFileManager::defaultManager()->containerURLForSecurityApplicationGroupIdentifier(group);
    auto read = [&](const std::string& relative) -> nlohmann::json {
        auto data = NSData::dataWithContentsOfFile(container->path() + "/" + relative);
        return data ? nlohmann::json(data->string()) : nlohmann::json();
    };
    auto defaults = NSUserDefaults::initWithSuiteName(group);
    auto valueOf = [&](const std::string& key) -> nlohmann::json {
        auto value = defaults->objectForKey(key);
        return value ? value->toJSON() : nlohmann::json();
    };
    nlohmann::json cookies = nlohmann::json::array();
    auto storage = NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier(group);
    for (auto& cookie : storage->cookiesForURL(NSURL::URLWithString(argv[4])))
        cookies.push_back(cookie->name() + "=" + cookie->value());
    auto image = read("WidgetScripts/" + widget + "/icon.png");
    // The icon is reported as a yes or no, not as its bytes, because dump() throws on a string
    // that is not UTF-8 and 0x89 cannot begin a UTF-8 character. The rfind from position 0 is a
    // prefix test.
    nlohmann::json report = {
        {"dependency", read("WidgetDependencies/shared.js")},
        {"script", read("WidgetScripts/" + widget + "/main.js")},
        {"imageIsPNG", image.is_string() && image.get<std::string>().rfind("\x89PNG", 0) == 0},
        {"configured", valueOf("configured_widgets")},
        {"headers", valueOf("WidgetsSharedHeaders")},
        {"value", valueOf("theme")},
        {"cookies", cookies},
    };
    std::printf("%s\n", report.dump().c_str());
    return 0;
}
