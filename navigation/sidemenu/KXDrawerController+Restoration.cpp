// What the drawer keeps across a relaunch.
#include "navigation/sidemenu/KXDrawerController.h"
#include "platform/foundation/NSCoder.h"

namespace {

// These names tie the saved state to its reader: state written under one name is not found under
// another, so renaming a key drops what was saved before.
constexpr const char* kDrawerLeftDrawerKey = "KXDrawerLeftDrawer";
constexpr const char* kDrawerRightDrawerKey = "KXDrawerRightDrawer";
constexpr const char* kDrawerCenterKey = "KXDrawerCenter";
constexpr const char* kDrawerOpenSideKey = "KXDrawerOpenSide";

// An absent object and one that is not a view controller both come back null, so the caller treats
// them alike.
UIViewControllerPtr drawerRestorationController(const NSCoder& coder, const char* key) {
    return std::dynamic_pointer_cast<UIViewController>(coder.decodeObjectForKey(key));
}

}  // namespace

void KXDrawerController::encodeRestorableStateWithCoder(NSCoder& coder) {
    UIViewController::encodeRestorableStateWithCoder(coder);
    // An empty place writes no key, which is how decoding knows to leave it alone.
    if (leftDrawer_)
        coder.encodeObject(leftDrawer_, kDrawerLeftDrawerKey);
    if (rightDrawer_)
        coder.encodeObject(rightDrawer_, kDrawerRightDrawerKey);
    if (center_)
        coder.encodeObject(center_, kDrawerCenterKey);
    coder.encodeInteger(openSide_, kDrawerOpenSideKey);
}

// A key that is missing leaves that place as it is.
void KXDrawerController::decodeRestorableStateWithCoder(NSCoder& coder) {
    UIViewController::decodeRestorableStateWithCoder(coder);
    // The children are restored before the open side, because openDrawerSide refuses a side that
    // has no drawer.
    if (auto left = drawerRestorationController(coder, kDrawerLeftDrawerKey))
        setLeftDrawerViewController(left);
    if (auto right = drawerRestorationController(coder, kDrawerRightDrawerKey))
        setRightDrawerViewController(right);
    if (auto center = drawerRestorationController(coder, kDrawerCenterKey))
        setCenterViewController(center);
    auto side = static_cast<KXDrawerSide>(coder.decodeIntegerForKey(kDrawerOpenSideKey));
    if (side != KXDrawerSideNone)
        openDrawerSide(side, false);
}
