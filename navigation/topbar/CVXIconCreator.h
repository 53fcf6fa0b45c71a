#pragma once

#include <memory>

#include "navigation/topbar/CVXIconDrawer.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UITraitCollection.h"

class CVXButtonOptions;

// Makes the icon image of a bar button drawn on its icon background: the enabled icon in
// the button's colour on the background colour (clear by default), the disabled icon in
// the disabled colours.
class CVXBaseIconCreator : public NSObject {
public:
    explicit CVXBaseIconCreator(std::shared_ptr<CVXIconDrawer> iconDrawer)
        : iconDrawer_(std::move(iconDrawer)) {}

    // The icon for the button's current enabled state.
    std::shared_ptr<UIImage> create(const CVXButtonOptions& options);
    std::shared_ptr<UIImage> createEnabledIcon(const CVXButtonOptions& options);
    std::shared_ptr<UIImage> createDisabledIcon(const CVXButtonOptions& options);
    UIColorPtr resolveDisabledIconColor(const CVXButtonOptions& options) const;
    UIColorPtr resolveDisabledBackgroundColor(const CVXButtonOptions& options) const;
    // The icon background's width and height, each defaulting to the icon's.
    CGSize resolveIconSize(const CVXButtonOptions& options) const;

    // Raises: only the subclasses draw.
    virtual std::shared_ptr<UIImage> createIcon(const CVXButtonOptions& options, const UIColorPtr& tintColor,
                                                const UIColorPtr& backgroundColor);

    const std::shared_ptr<CVXIconDrawer>& iconDrawer() const { return iconDrawer_; }
    void setIconDrawer(std::shared_ptr<CVXIconDrawer> drawer) { iconDrawer_ = std::move(drawer); }

protected:
    // The drawn icon enlarged by the button's icon insets.
    std::shared_ptr<UIImage> drawIcon(const CVXButtonOptions& options, const UIColorPtr& tintColor,
                                      const UIColorPtr& backgroundColor);

private:
    std::shared_ptr<CVXIconDrawer> iconDrawer_;
};

// Draws a light and a dark variant, from the colours resolved for each interface style,
// and answers the light one with the dark one registered in its image asset: the views
// that draw it pick the variant of their own interface style.
class CVXDynamicIconCreator : public CVXBaseIconCreator {
public:
    using CVXBaseIconCreator::CVXBaseIconCreator;
    std::shared_ptr<UIImage> createIcon(const CVXButtonOptions& options, const UIColorPtr& tintColor,
                                        const UIColorPtr& backgroundColor) override;
};

// Draws one image with the colours as given.
class CVXIconCreator : public CVXBaseIconCreator {
public:
    using CVXBaseIconCreator::CVXBaseIconCreator;
    std::shared_ptr<UIImage> createIcon(const CVXButtonOptions& options, const UIColorPtr& tintColor,
                                        const UIColorPtr& backgroundColor) override;
};
