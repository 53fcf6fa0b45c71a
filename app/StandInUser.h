#pragma once

#include <string>
#include <vector>

class NSBundle;

// The person a run of the app stands in for: how they answer the permission prompts and
// which photos their library holds. An app package sets it for its runs in Info.plist,
// under the key "CVXStandInUser" (docs/stand-in-user.md):
//
//   PermissionAnswers  a dictionary of answers by permission:
//                        photos         "authorized", "limited", "denied", "restricted"
//                        camera         "authorized", "denied", "restricted"
//                        contacts       "allow", "deny" (the answer to the prompt)
//                        notifications  "allow", "deny"
//   PhotoLibrary       a folder of the package whose photos and videos the device's photo
//                      library holds from the launch on (copied in once; the user's own
//                      additions stay)
//
// Without the key, or for a permission it leaves out, the device's defaults hold.
namespace StandInUser {

// Applies the package's settings to the device; answers what it could not apply (an
// unknown permission or answer, an unreadable folder), one line each.
std::vector<std::string> applySettingsOfBundle(const NSBundle& bundle);

}  // namespace StandInUser
