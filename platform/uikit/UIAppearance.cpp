/*
 * Holds one shared proxy for each of four view classes, made on first use, and copies the values
 * set on a proxy to views. forClass returns the shared object by reference, so a value set through
 * one call is seen by the next.
 */
#include "platform/uikit/UIAppearance.h"

#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UIWindow.h"

namespace {

UIAppearanceProxy& viewProxy() {
    static UIAppearanceProxy proxy;
    return proxy;
}

UIAppearanceProxy& navigationBarProxy() {
    static UIAppearanceProxy proxy;
    return proxy;
}

UIAppearanceProxy& tabBarProxy() {
    static UIAppearanceProxy proxy;
    return proxy;
}

UIAppearanceProxy& windowProxy() {
    static UIAppearanceProxy proxy;
    return proxy;
}

}  // namespace

template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UIView>() {
    return viewProxy();
}

template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UINavigationBar>() {
    return navigationBarProxy();
}

template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UITabBar>() {
    return tabBarProxy();
}

template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UIWindow>() {
    return windowProxy();
}

// Assigns over the object in place, so references obtained from forClass stay valid.
void UIAppearanceProxy::reset() {
    *this = UIAppearanceProxy();
}

void UIAppearanceProxy::resetAll() {
    viewProxy().reset();
    navigationBarProxy().reset();
    tabBarProxy().reset();
    windowProxy().reset();
}

// Unset values are skipped, so proxies can be applied in turn, general before specific, and the
// later one wins only where it holds a value.
void UIAppearanceProxy::applyTo(UIView& view) const {
    if (semanticContentAttribute_)
        view.setSemanticContentAttribute(*semanticContentAttribute_);
    if (tintColor_)
        view.setTintColor(tintColor_);
    if (overrideUserInterfaceStyle_)
        view.setOverrideUserInterfaceStyle(*overrideUserInterfaceStyle_);
}

// Passes on the semantic attribute alone; a tint colour or interface style reaches a view through
// applyTo.
void UIAppearanceApplyToNewView(UIView& view) {
    // Only plain values here: the view is still being constructed.
    if (auto attribute = viewProxy().semanticContentAttribute())
        view.setSemanticContentAttribute(*attribute);
}
