#pragma once

#include <string>
#include <vector>

// The apps installed on the device and the URL schemes each one handles, as the system
// knows them: <containerRoot>/Device/InstalledApplications/<application id>, one scheme a
// line. Every process on the container root sees the same list, so a test installs and
// removes apps of other processes here. Schemes compare without regard to case.
namespace InstalledApplications {

// Installs the app (or replaces its schemes). An id that cannot be a file name installs
// nothing.
void install(const std::string& applicationId, const std::vector<std::string>& urlSchemes);
void uninstall(const std::string& applicationId);
// Whether some installed app handles the scheme (without "://").
bool handlesScheme(const std::string& scheme);

}  // namespace InstalledApplications
