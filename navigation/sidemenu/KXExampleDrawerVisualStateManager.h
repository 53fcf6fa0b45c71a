#pragma once

#include <memory>

#include "navigation/sidemenu/KXDrawerController.h"

enum KXDrawerAnimationType : long {
    KXDrawerAnimationTypeNone = 0,
    KXDrawerAnimationTypeSlide = 1,
    KXDrawerAnimationTypeSlideAndScale = 2,
    KXDrawerAnimationTypeSwingingDoor = 3,
    KXDrawerAnimationTypeParallax = 4,
};

// A process-wide choice of look for each side of a drawer, for apps that set the
// drawer's visual state themselves. Both sides start with parallax. Main thread only.
class KXExampleDrawerVisualStateManager {
public:
    static KXExampleDrawerVisualStateManager& sharedManager();

    KXDrawerAnimationType leftDrawerAnimationType = KXDrawerAnimationTypeParallax;
    KXDrawerAnimationType rightDrawerAnimationType = KXDrawerAnimationTypeParallax;

    // The look chosen for the side (parallax with factor 2); a type outside the list only
    // stretches a drawer pulled past its width.
    KXDrawerController::VisualStateBlock drawerVisualStateBlockForDrawerSide(KXDrawerSide side) const;
};
