#pragma once

#include <string>

#include "navigation/sidemenu/KXDrawerController.h"

// The looks of a drawer as it moves: each callback sets the drawer view's transform (and
// for slide-and-scale its alpha) from the percent of the drawer that shows.
namespace KXDrawerVisualState {

KXDrawerController::VisualStateBlock slideAndScaleVisualStateBlock();
KXDrawerController::VisualStateBlock slideVisualStateBlock();
KXDrawerController::VisualStateBlock swingingDoorVisualStateBlock();
KXDrawerController::VisualStateBlock parallaxVisualStateBlock(double parallaxFactor);
// Leaves a drawer as it is until a pan stretches it past its width, then stretches it
// from its outer edge.
KXDrawerController::VisualStateBlock stretchVisualStateBlock();
// The block a side menu's "animationType" names; empty for any other name.
KXDrawerController::VisualStateBlock forAnimationType(const std::string& animationType);

}  // namespace KXDrawerVisualState
