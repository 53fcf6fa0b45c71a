/*
 * Translates side-menu options into calls on the drawer that belongs to the bound controller. Each
 * of the three passes first runs the base presenter, then looks the drawer up, and stops there if
 * none is found. The initial and the full pass work on options completed with the defaults, and
 * the full pass also resets most settings that nobody named. A merge reads only the options passed
 * in and leaves every unnamed setting alone.
 */
#include "navigation/sidemenu/CVXSideMenuPresenter.h"

#include <cmath>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/sidemenu/CVXSideMenuViewController.h"
#include "navigation/sidemenu/UIViewController+SideMenuController.h"

namespace {

// Takes the value by reference because consuming it must change the option itself; otherwise a
// later pass over the same value would reopen a drawer the user had closed. It is consumed even
// when the side menu ignores the request because that side has no drawer.
void applySideVisibility(CVXSideMenuViewController& sideMenu, KXDrawerSide side, Bool& visible) {
    if (!visible.hasValue())
        return;
    sideMenu.sideVisible(side, visible.get());
    visible.consume();
}

// A mask outside what the drawer knows (negative, not a number) opens by nothing.
unsigned long openGestureMask(double mode) {
    // The check has to come before the cast, since converting NaN, a negative or a far too large
    // double to an unsigned integer is undefined. For example, -1 gives no gesture at all, while a
    // fraction within range is simply cut off.
    if (!std::isfinite(mode) || mode < 0 || mode > static_cast<double>(KXOpenDrawerGestureModeAll))
        return KXOpenDrawerGestureModeNone;
    return static_cast<unsigned long>(mode);
}

}  // namespace

// The lookup is repeated on each call instead of being stored, so the presenter holds no pointer
// to the drawer and callers must handle a null result.
std::shared_ptr<CVXSideMenuViewController> CVXSideMenuPresenter::sideMenuController() const {
    return UIViewControllerSideMenuController::sideMenuController(boundViewController());
}

void CVXSideMenuPresenter::applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptionsOnInit(options);
    auto sideMenu = sideMenuController();
    if (!sideMenu)
        return;
    auto resolved = withDefault(options);
    const auto& menu = *resolved->sideMenu;
    // A width that is not given leaves the drawer's own maximum in place; there is no default to
    // fall back on here.
    if (menu.left->width->hasValue())
        sideMenu->side(KXDrawerSideLeft, menu.left->width->get());
    if (menu.right->width->hasValue())
        sideMenu->side(KXDrawerSideRight, menu.right->width->get());
    // This is the one place where the presenter sets the open gestures, so a mode named in a later
    // merge does not reach the drawer through this class.
    sideMenu->setOpenDrawerGestureModeMask(
        openGestureMask(menu.openGestureMode->withDefault(kDefaultOpenGestureMode)));
}

void CVXSideMenuPresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptions(options);
    auto sideMenu = sideMenuController();
    if (!sideMenu)
        return;
    auto resolved = withDefault(options);
    const auto& menu = *resolved->sideMenu;
    const auto& left = *menu.left;
    const auto& right = *menu.right;
    // From here to the animation type, an unnamed setting is put back to its default rather than
    // skipped. A side that was disabled earlier is enabled again when the options applied now do
    // not mention it.
    sideMenu->sideEnabled(KXDrawerSideLeft, left.enabled->withDefault(true));
    sideMenu->sideEnabled(KXDrawerSideRight, right.enabled->withDefault(true));
    sideMenu->setShouldStretchLeftDrawer(left.shouldStretchDrawer->withDefault(true));
    sideMenu->setShouldStretchRightDrawer(right.shouldStretchDrawer->withDefault(true));
    sideMenu->setAnimationVelocityLeft(
        left.animationVelocity->withDefault(KXDrawerController::kDefaultVelocity));
    sideMenu->setAnimationVelocityRight(
        right.animationVelocity->withDefault(KXDrawerController::kDefaultVelocity));
    sideMenu->setAnimationType(menu.animationType->withDefault(""));
    if (left.width->hasValue())
        sideMenu->side(KXDrawerSideLeft, left.width->get());
    if (right.width->hasValue())
        sideMenu->side(KXDrawerSideRight, right.width->get());
    // Enabled state and widths are already set at this point, so a drawer that opens here does so
    // with the new values.
    applySideVisibility(*sideMenu, KXDrawerSideLeft, *left.visible);
    applySideVisibility(*sideMenu, KXDrawerSideRight, *right.visible);
    // With no colour given, nil is set, which removes a background applied by an earlier pass.
    sideMenu->view()->setBackgroundColor(resolved->layout->backgroundColor->withDefault(nullptr));
    auto openMode = [](const CVXSideMenuSideOptions& side) {
        return side.openMode->hasValue() ? KXDrawerOpenModeFromString(side.openMode->get())
                                         : KXDrawerOpenModeAboveContent;
    };
    // The cast to long matters: it selects the overload inherited from the drawer, which takes the
    // open mode. A double as second argument would select the one that sets the width.
    sideMenu->side(KXDrawerSideLeft, static_cast<long>(openMode(left)));
    sideMenu->side(KXDrawerSideRight, static_cast<long>(openMode(right)));
}

void CVXSideMenuPresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                        const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) {
    CVXBasePresenter::mergeOptions(options, resolvedOptions);
    auto sideMenu = sideMenuController();
    // The resolved options serve only the base presenter. Everything below reads the merged
    // options themselves, so a value that is merely inherited or a default is not applied again.
    if (!sideMenu || !options)
        return;
    const auto& menu = *options->sideMenu;
    const auto& left = *menu.left;
    const auto& right = *menu.right;
    if (left.enabled->hasValue())
        sideMenu->sideEnabled(KXDrawerSideLeft, left.enabled->get());
    if (right.enabled->hasValue())
        sideMenu->sideEnabled(KXDrawerSideRight, right.enabled->get());
    // Consumes the value in the options that were passed in, so the same options object does not
    // open or close the side a second time.
    applySideVisibility(*sideMenu, KXDrawerSideLeft, *left.visible);
    applySideVisibility(*sideMenu, KXDrawerSideRight, *right.visible);
    if (left.width->hasValue())
        sideMenu->side(KXDrawerSideLeft, left.width->get());
    if (right.width->hasValue())
        sideMenu->side(KXDrawerSideRight, right.width->get());
    if (left.shouldStretchDrawer->hasValue())
        sideMenu->setShouldStretchLeftDrawer(left.shouldStretchDrawer->get());
    if (right.shouldStretchDrawer->hasValue())
        sideMenu->setShouldStretchRightDrawer(right.shouldStretchDrawer->get());
    // As in applyOptions, the cast to long selects the open mode instead of the width. Here an
    // unnamed mode keeps the current one rather than returning to above-content.
    if (left.openMode->hasValue())
        sideMenu->side(KXDrawerSideLeft, static_cast<long>(KXDrawerOpenModeFromString(left.openMode->get())));
    if (right.openMode->hasValue())
        sideMenu->side(KXDrawerSideRight,
                       static_cast<long>(KXDrawerOpenModeFromString(right.openMode->get())));
    if (left.animationVelocity->hasValue())
        sideMenu->setAnimationVelocityLeft(left.animationVelocity->get());
    if (right.animationVelocity->hasValue())
        sideMenu->setAnimationVelocityRight(right.animationVelocity->get());
    if (menu.animationType->hasValue())
        sideMenu->setAnimationType(menu.animationType->get());
    if (options->layout->backgroundColor->hasValue())
        sideMenu->view()->setBackgroundColor(options->layout->backgroundColor->get());
}
