#pragma once

#include <optional>
#include <string>

// What an app folder must hold before it is launched: an Info.plist that reads as a
// dictionary, a script entry point named in it (JsEntryPoint), and the bundle file of
// that entry point. The main bundle must already be the folder.
namespace AppPackageCheck {

// One message saying what is missing and what was tried; none when the folder can launch.
std::optional<std::string> problem();

}  // namespace AppPackageCheck
