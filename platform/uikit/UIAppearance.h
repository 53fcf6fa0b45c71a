#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIView.h"

class UINavigationBar;
class UITabBar;
class UIWindow;

// The appearance proxy of a view class: values set on it go to every view of that class
// (and its subclasses) made afterwards; views that exist keep what they have. The proxy
// of a more specific class wins over a more general one (a navigation bar takes the
// UINavigationBar proxy's value over the UIView proxy's).
//
//     UIAppearanceProxy::forClass<UIView>().setSemanticContentAttribute(...)
//     UINavigationBar::appearance().setSemanticContentAttribute(...)
class UIAppearanceProxy {
public:
    // The proxy of UIView, UINavigationBar, UITabBar or UIWindow (the classes that have one).
    template <class View>
    static UIAppearanceProxy& forClass();

    std::optional<UISemanticContentAttribute> semanticContentAttribute() const {
        return semanticContentAttribute_;
    }
    void setSemanticContentAttribute(UISemanticContentAttribute attribute) {
        semanticContentAttribute_ = attribute;
    }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) { barTintColor_ = std::move(color); }
    std::optional<UIUserInterfaceStyle> overrideUserInterfaceStyle() const {
        return overrideUserInterfaceStyle_;
    }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) { overrideUserInterfaceStyle_ = style; }

    // Forgets every value (tests).
    void reset();
    static void resetAll();

    // Gives the view what this proxy holds (bar-only values are for bars to read).
    void applyTo(UIView& view) const;

private:
    std::optional<UISemanticContentAttribute> semanticContentAttribute_;
    std::shared_ptr<UIColor> tintColor_;
    std::shared_ptr<UIColor> barTintColor_;
    std::optional<UIUserInterfaceStyle> overrideUserInterfaceStyle_;
};

template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UIView>();
template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UINavigationBar>();
template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UITabBar>();
template <>
UIAppearanceProxy& UIAppearanceProxy::forClass<UIWindow>();

// Called for every new view, from UIView's constructor: the UIView proxy's values.
void UIAppearanceApplyToNewView(UIView& view);
