/*
 * Maps the animation type stored for a side to a newly built visual state callback. Changing a
 * type later does not alter a callback already handed out, so it has to be fetched and set again.
 */
#include "navigation/sidemenu/KXExampleDrawerVisualStateManager.h"

#include "navigation/sidemenu/KXDrawerVisualState.h"

KXExampleDrawerVisualStateManager& KXExampleDrawerVisualStateManager::sharedManager() {
    static KXExampleDrawerVisualStateManager manager;
    return manager;
}

KXDrawerController::VisualStateBlock KXExampleDrawerVisualStateManager::drawerVisualStateBlockForDrawerSide(
    KXDrawerSide side) const {
    // Any side but left, the centre included, uses the right type.
    switch (side == KXDrawerSideLeft ? leftDrawerAnimationType : rightDrawerAnimationType) {
        case KXDrawerAnimationTypeSlide:
            return KXDrawerVisualState::slideVisualStateBlock();
        case KXDrawerAnimationTypeSlideAndScale:
            return KXDrawerVisualState::slideAndScaleVisualStateBlock();
        case KXDrawerAnimationTypeSwingingDoor:
            return KXDrawerVisualState::swingingDoorVisualStateBlock();
        case KXDrawerAnimationTypeParallax:
            return KXDrawerVisualState::parallaxVisualStateBlock(2);
        // KXDrawerAnimationTypeNone lands here too, so it still stretches past the full width.
        default:
            return KXDrawerVisualState::stretchVisualStateBlock();
    }
}
