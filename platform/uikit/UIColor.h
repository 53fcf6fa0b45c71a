#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGColor.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/uikit/UITraitCollection.h"

// An immutable colour: sRGB components (extended range allowed), a grey level, or a
// dynamic colour that answers another colour for the traits it is resolved against.
class UIColor : public NSObject {
public:
    using Provider = std::function<std::shared_ptr<UIColor>(const UITraitCollection&)>;

    static std::shared_ptr<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> colorWithWhite(CGFloat white, CGFloat alpha);
    static std::shared_ptr<UIColor> colorWithDynamicProvider(Provider provider);
    static std::shared_ptr<UIColor> colorWithCGColor(const ::CGColor& color);
    // A dynamic colour from a light and a dark variant.
    static std::shared_ptr<UIColor> colorWithLight(std::shared_ptr<UIColor> light,
                                                   std::shared_ptr<UIColor> dark);

    // Fixed colours.
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> darkGrayColor();
    static std::shared_ptr<UIColor> lightGrayColor();
    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> grayColor();
    static std::shared_ptr<UIColor> redColor();
    static std::shared_ptr<UIColor> greenColor();
    static std::shared_ptr<UIColor> blueColor();
    static std::shared_ptr<UIColor> cyanColor();
    static std::shared_ptr<UIColor> yellowColor();
    static std::shared_ptr<UIColor> magentaColor();
    static std::shared_ptr<UIColor> orangeColor();
    static std::shared_ptr<UIColor> purpleColor();
    static std::shared_ptr<UIColor> brownColor();
    static std::shared_ptr<UIColor> clearColor();

    // System colours: dynamic, with a light and a dark appearance.
    static std::shared_ptr<UIColor> systemRedColor();
    static std::shared_ptr<UIColor> systemGreenColor();
    static std::shared_ptr<UIColor> systemBlueColor();
    static std::shared_ptr<UIColor> systemOrangeColor();
    static std::shared_ptr<UIColor> systemYellowColor();
    static std::shared_ptr<UIColor> systemPinkColor();
    static std::shared_ptr<UIColor> systemPurpleColor();
    static std::shared_ptr<UIColor> systemTealColor();
    static std::shared_ptr<UIColor> systemIndigoColor();
    static std::shared_ptr<UIColor> systemGrayColor();
    static std::shared_ptr<UIColor> systemGray2Color();
    static std::shared_ptr<UIColor> systemGray3Color();
    static std::shared_ptr<UIColor> systemGray4Color();
    static std::shared_ptr<UIColor> systemGray5Color();
    static std::shared_ptr<UIColor> systemGray6Color();
    static std::shared_ptr<UIColor> labelColor();
    static std::shared_ptr<UIColor> secondaryLabelColor();
    static std::shared_ptr<UIColor> tertiaryLabelColor();
    static std::shared_ptr<UIColor> quaternaryLabelColor();
    static std::shared_ptr<UIColor> linkColor();
    static std::shared_ptr<UIColor> placeholderTextColor();
    static std::shared_ptr<UIColor> separatorColor();
    static std::shared_ptr<UIColor> opaqueSeparatorColor();
    static std::shared_ptr<UIColor> systemBackgroundColor();
    static std::shared_ptr<UIColor> secondarySystemBackgroundColor();
    static std::shared_ptr<UIColor> tertiarySystemBackgroundColor();
    static std::shared_ptr<UIColor> systemGroupedBackgroundColor();
    static std::shared_ptr<UIColor> secondarySystemGroupedBackgroundColor();
    static std::shared_ptr<UIColor> systemFillColor();
    // The default tint of views and controls (system blue).
    static std::shared_ptr<UIColor> tintColor();

    bool isDynamic() const { return kind_ == Kind::dynamic; }
    // A fixed colour for the traits; a fixed colour answers itself.
    std::shared_ptr<UIColor> resolvedColorWithTraitCollection(const UITraitCollection& traits) const;

    // Components of the colour (a dynamic colour resolved with the current traits).
    // Grey colours answer red = green = blue = white. Any pointer may be null.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    // Only grey colours answer YES.
    bool getWhite(CGFloat* white, CGFloat* alpha) const;
    CGFloat alphaComponent() const;
    // YES for a grey colour (two components: white and alpha), NO for an sRGB one (four).
    bool isGrayscale() const;

    std::shared_ptr<UIColor> colorWithAlphaComponent(CGFloat alpha) const;

    // The colour as layers and drawing take it (a dynamic colour resolved with the
    // current traits).
    ::CGColor CGColor() const;

    // Same components (grey compared as its sRGB equivalent); two dynamic colours are
    // equal when they resolve equal for both light and dark. Nil is never equal.
    bool isEqual(const std::shared_ptr<UIColor>& other) const;
    bool isEqual(const UIColor& other) const;

    // "systemBlueColor" for named colours, else "UIColor(r g b a)".
    std::string description() const override;
    // The name of a named colour ("systemBlueColor"); empty otherwise.
    const std::string& name() const { return name_; }

    // Constructed through the class methods above.
    enum class Kind { gray, rgb, dynamic };
    struct Parts {
        Kind kind;
        CGFloat r = 0, g = 0, b = 0, a = 1;
        Provider provider;
        std::string name;
    };
    explicit UIColor(Parts parts);

private:
    std::shared_ptr<UIColor> resolved() const;

    Kind kind_;
    CGFloat r_, g_, b_, a_;
    Provider provider_;
    std::string name_;
};

using UIColorPtr = std::shared_ptr<UIColor>;
