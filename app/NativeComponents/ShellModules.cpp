/*
 * Gathers the registration of the shell's own modules and view managers behind one function. Each
 * class registers itself through its static registerModule, and nothing is returned or kept here.
 */
#include "app/NativeComponents/ShellModules.h"

#include "app/NativeComponents/AdjustableRefreshControl/AdjustableRefreshControl.h"
#include "app/NativeComponents/RNDocumentInteractionController/RNDocumentInteractionController.h"
#include "app/NativeComponents/SFSafariViewControllerManager/SFSafariViewControllerManager.h"
#include "app/NativeComponents/SendSMS/SendSMS.h"
#include "app/NativeComponents/ShareUtils/ShareUtils.h"
#include "app/ParallaxImageView/ParallaxImageView.h"
#include "app/ScrollViewExtras/RCTScrollViewManager+ScrollToCursor.h"
#include "app/Utilities/Utilities.h"

// View managers are registered in the same way as plain modules; a new one needs its header above
// and a call in this list.
void registerShellModules() {
    Utilities::registerModule();
    ShareUtils::registerModule();
    SendSMS::registerModule();
    RNDocumentInteractionController::registerModule();
    SFSafariViewControllerManager::registerModule();
    AdjustableRefreshControlManager::registerModule();
    ParallaxImageViewManager::registerModule();
    RCTScrollViewManagerScrollToCursor::registerModule();
}
