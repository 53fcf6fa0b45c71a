#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UITraitCollection.h"

class UIImage;

// The variants of an image for the interface styles. Every image has one (UIImage's
// imageAsset), made for it on first use; views that draw an image ask it for the variant
// of their traits, so an image shows its dark variant wherever the style is dark.
//
// The image holds its asset; the asset holds the registered variants but only a weak
// reference to the image it belongs to, so that neither keeps the other alive. An image
// registered in its own asset is kept as that weak reference for the same reason. (Two
// images registered in each other's assets would still hold each other: register the
// variants in one image's asset.)
// Registration is safe from any thread.
class UIImageAsset : public NSObject {
public:
    // An asset for `image` (held weakly); none for an asset of its own.
    explicit UIImageAsset(const std::shared_ptr<UIImage>& image = nullptr);

    // The image for the traits' interface style (Unspecified counts as light), replacing an
    // earlier one for that style. A nil image takes the style's registration away.
    void registerImage(const std::shared_ptr<UIImage>& image, const UITraitCollection& traits);
    // The image registered for the traits' interface style, else the asset's own image
    // (nil when that is gone or there is none).
    std::shared_ptr<UIImage> imageWithTraitCollection(const UITraitCollection& traits) const;
    // Only what was registered for the style; nil when nothing was.
    std::shared_ptr<UIImage> registeredImageWithTraitCollection(const UITraitCollection& traits) const;

private:
    struct Variant {
        bool dark;
        std::shared_ptr<UIImage> image;  // nil: the asset's own image
    };
    std::weak_ptr<UIImage> image_;
    mutable std::mutex mutex_;
    std::vector<Variant> variants_;
};

using UIImageAssetPtr = std::shared_ptr<UIImageAsset>;
