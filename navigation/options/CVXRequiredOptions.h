#pragma once

#include <optional>
#include <string>

class CVXNavigationOptions;

// The first option that showing a screen with these options needs and that they lack, as
// its path ("topBar.rightButtons[0].id"); nothing when none is lacking. The presenters raise
// on such options only while the screen is being shown, half-way through a command, so the
// executor checks a layout's and the default options before it changes anything:
//   topBar.leftButtons[i].id, topBar.rightButtons[i].id             every bar button
//   ...Buttons[i].component.componentId, topBar.title.component.componentId
//                                   a non-empty string where the component has a name
std::optional<std::string> missingRequiredOption(const CVXNavigationOptions& options);
