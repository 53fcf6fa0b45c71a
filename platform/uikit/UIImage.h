#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"
#include "platform/quartz/CGImage.h"

class NSBundle;
class UIColor;
class UIImageAsset;
class UITraitCollection;

enum class UIImageRenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

// An immutable image: a bitmap with a scale (pixels per point), a rendering mode and,
// for tinted images, a tint colour. Template images (AlwaysTemplate, or system symbols
// in Automatic mode) draw their shape in the tint colour.
class UIImage : public NSObject {
public:
    // Nil for a nil bitmap. A scale that is not positive counts as 1.
    static std::shared_ptr<UIImage> imageWithCGImage(const CGImageRef& image, CGFloat scale = 1,
                                                     const std::string& name = {});
    // An image of the app's main bundle: <name>.png, <name>@2x.png, <name>@3x.png, in
    // the bundle folder or its "assets" folder; the variant for the screen's scale is
    // preferred, then the larger ones. Nil when there is none (or the name leaves the bundle).
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageNamed(const std::string& name,
                                               const std::shared_ptr<NSBundle>& bundle);
    // A PNG, JPEG or HEIC file, upright; scale from an "@2x"/"@3x" name suffix. Nil if unreadable.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // PNG, JPEG or HEIC bytes, upright (a JPEG turned by its EXIF orientation). Nil otherwise.
    static std::shared_ptr<UIImage> imageWithData(const NSData& data, CGFloat scale = 1);

    // A drawn placeholder of a registered system symbol name (a fixed list, extended with
    // registerSystemImageName), 24 × 24 points at the screen's scale; nil for other names.
    static std::shared_ptr<UIImage> systemImageNamed(const std::string& name);
    static void registerSystemImageName(const std::string& name);
    static bool isSystemImageName(const std::string& name);

    // Size in points: pixels divided by the scale.
    CGSize size() const;
    CGFloat scale() const { return scale_; }
    CGImageRef CGImage() const { return image_; }
    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    bool isSymbolImage() const { return symbol_; }
    // Draws as a shape in a tint colour (see above).
    bool isTemplate() const;
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    // The name it was loaded or made with, for debugging and dumps; empty for drawn images.
    const std::string& name() const { return name_; }

    std::shared_ptr<UIImage> imageWithRenderingMode(UIImageRenderingMode mode) const;
    // Draws in the colour (rendering mode AlwaysOriginal, as on the platform).
    std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIColor>& color) const;
    std::shared_ptr<UIImage> imageWithTintColor(const std::shared_ptr<UIColor>& color,
                                                UIImageRenderingMode mode) const;
    // A new bitmap of the same size and scale whose pixels are the colour, with this
    // image's alpha: the shape filled. Rendering mode AlwaysOriginal.
    std::shared_ptr<UIImage> imageFilledWithColor(const std::shared_ptr<UIColor>& color) const;

    // The image's variants for the interface styles, made on first use. Images derived
    // from this one (rendering mode, tint, filled) start with assets of their own.
    std::shared_ptr<UIImageAsset> imageAsset() const;
    // The variant registered in the asset for the traits; this image when there is none.
    // Views draw what this answers for their own traits.
    std::shared_ptr<UIImage> imageWithTraitCollection(const UITraitCollection& traits) const;

    // Draws into the current UIGraphics context (nothing without one). A template image
    // draws in `tint` when given, else in its own tint colour, else black.
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, const std::shared_ptr<UIColor>& tint) const;
    void drawAtPoint(CGPoint point) const { drawInRect({point, size()}); }

    bool isEqual(const std::shared_ptr<UIImage>& other) const;
    std::string description() const override;

    struct Parts {
        CGImageRef image;
        CGFloat scale = 1;
        UIImageRenderingMode renderingMode = UIImageRenderingMode::Automatic;
        std::shared_ptr<UIColor> tintColor;
        std::string name;
        bool symbol = false;
    };
    explicit UIImage(Parts parts);

private:
    Parts parts() const;

    CGImageRef image_;
    CGFloat scale_;
    UIImageRenderingMode renderingMode_;
    std::shared_ptr<UIColor> tintColor_;
    std::string name_;
    bool symbol_;
    mutable std::mutex assetMutex_;
    mutable std::shared_ptr<UIImageAsset> asset_;
};

using UIImagePtr = std::shared_ptr<UIImage>;

// PNG bytes of the image; nullopt for a nil image.
std::optional<NSData> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
