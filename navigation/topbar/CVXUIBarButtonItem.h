#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIBarButtonItem.h"

class CVXBackButtonOptions;
class CVXBaseIconCreator;
class CVXButtonOptions;
class Color;

// The bar button item of a top-bar button the scripts declare: it keeps the button's
// options and id and calls its press block with the id. Made from a hosted script
// component, an icon drawn on a background, a system symbol, an icon, a text or a system
// item (the button builder picks one).
//
// From platform version 26 an item with a custom view follows the bar's new design: it
// may hide the shared background, and (unless the app asks for design compatibility) a
// script button is pinned to 44 × 44 points and widens, never narrowing, to the width
// its component reports.
class CVXUIBarButtonItem : public UIBarButtonItem {
public:
    using PressBlock = std::function<void(const std::string& buttonId)>;

    static std::shared_ptr<CVXUIBarButtonItem> createWithCustomView(const std::shared_ptr<UIView>& customView,
                                                                    std::shared_ptr<CVXButtonOptions> options,
                                                                    PressBlock onPress);
    static std::shared_ptr<CVXUIBarButtonItem> createCustomIcon(
        std::shared_ptr<CVXButtonOptions> options, std::shared_ptr<CVXBaseIconCreator> iconCreator,
        PressBlock onPress);
    static std::shared_ptr<CVXUIBarButtonItem> createWithSFSymbol(std::shared_ptr<CVXButtonOptions> options,
                                                                  PressBlock onPress);
    static std::shared_ptr<CVXUIBarButtonItem> createWithIcon(std::shared_ptr<CVXButtonOptions> options,
                                                              PressBlock onPress);
    static std::shared_ptr<CVXUIBarButtonItem> createWithTitle(std::shared_ptr<CVXButtonOptions> options,
                                                               PressBlock onPress);
    static std::shared_ptr<CVXUIBarButtonItem> createWithSystemItem(std::shared_ptr<CVXButtonOptions> options,
                                                                    PressBlock onPress);

    // Keeps the options and applies id, accessibility, enabled state, colour and title
    // text attributes.
    void applyOptions(std::shared_ptr<CVXButtonOptions> options);
    // Stores the colour as the button's colour, applies it and redraws a drawn icon.
    void mergeColor(const std::shared_ptr<Color>& color);
    // Stores the colour as the icon background's colour and redraws a drawn icon.
    void mergeBackgroundColor(const std::shared_ptr<Color>& color);
    // A colour tints the item and its title; nil lets its image draw in its own colours.
    void applyColor(const UIColorPtr& color);
    void applyTitleTextAttributes(const CVXButtonOptions& options);
    void applyDisabledTitleTextAttributes(const CVXButtonOptions& options);
    // Draws the icon of a drawn-icon item again, for the state its options give.
    void redrawIcon();

    // Passed to a hosted script view shown as the custom view; nothing otherwise.
    void notifyWillAppear();
    void notifyDidAppear();
    void notifyDidDisappear();

    // Calls the press block with the button id.
    void onButtonPressed();

    // Widens the pinned custom view to the reported width (at least 44 points); after the
    // first report it only grows. The height stays 44.
    void applyCustomViewIntrinsicSize(CGSize size);
    // Marks the nearest navigation bar above the custom view for layout.
    void invalidateNavigationBarLayout();

    const std::string& buttonId() const { return buttonId_; }
    const PressBlock& onPress() const { return onPress_; }
    const std::shared_ptr<CVXButtonOptions>& buttonOptions() const { return buttonOptions_; }
    const std::shared_ptr<CVXBaseIconCreator>& iconCreator() const { return iconCreator_; }
    const NSLayoutConstraintPtr& widthConstraint() const { return widthConstraint_; }
    const NSLayoutConstraintPtr& heightConstraint() const { return heightConstraint_; }
    bool didApplyWidthResize() const { return didApplyWidthResize_; }

protected:
    friend struct CreateAccess;
    CVXUIBarButtonItem() = default;

private:
    // Target-action: a press reaches onButtonPressed (the item held weakly).
    void installPressAction();
    void setPressBlock(PressBlock block) { onPress_ = std::move(block); }
    void applyHidesSharedBackground(const CVXButtonOptions& options);

    std::string buttonId_;
    PressBlock onPress_;
    std::shared_ptr<CVXButtonOptions> buttonOptions_;
    std::shared_ptr<CVXBaseIconCreator> iconCreator_;
    NSLayoutConstraintPtr widthConstraint_;
    NSLayoutConstraintPtr heightConstraint_;
    bool didApplyWidthResize_ = false;
};

// The back button item made from a screen's back-button options: it refuses the
// platform's history menu when the options turn the menu off.
class CVXUIBarBackButtonItem : public UIBarButtonItem {
public:
    static std::shared_ptr<CVXUIBarBackButtonItem> create(
        std::shared_ptr<const CVXBackButtonOptions> options);

    const std::shared_ptr<const CVXBackButtonOptions>& options() const { return options_; }
    // Passed on only while the options' enableMenu (default YES) is YES.
    void setMenu(std::shared_ptr<UIMenu> menu) override;

protected:
    friend struct CreateAccess;
    CVXUIBarBackButtonItem() = default;

private:
    std::shared_ptr<const CVXBackButtonOptions> options_;
};
