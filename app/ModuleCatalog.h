#pragma once

#include <string>

// The native modules an app's scripts can reach, as a Markdown list made from the module
// registry: each module by the name the scripts use (NativeModules.<name>), its methods
// with how many arguments they take and how they answer, and the events it sends. The
// registry holds what the application registered by the time this is asked (after the
// launch), and the runtime's own modules.
namespace ModuleCatalog {

std::string markdown();

}  // namespace ModuleCatalog
