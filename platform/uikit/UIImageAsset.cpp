/*
 * Maps the light and dark styles to at most one registered image each, under a mutex. Lookups
 * compare only whether the traits are dark, and imageWithTraitCollection falls back to the owning
 * image when the style has no entry.
 */
#include "platform/uikit/UIImageAsset.h"

#include <algorithm>

#include "platform/uikit/UIImage.h"

UIImageAsset::UIImageAsset(const std::shared_ptr<UIImage>& image) : image_(image) {}

void UIImageAsset::registerImage(const std::shared_ptr<UIImage>& image, const UITraitCollection& traits) {
    const bool dark = traits.isDark();
    const auto own = image_.lock();
    std::lock_guard lock(mutex_);
    // Removing the old entry first serves both uses: a new image replaces it, and a null image
    // leaves the style without one.
    variants_.erase(std::remove_if(variants_.begin(), variants_.end(),
                                   [dark](const Variant& variant) { return variant.dark == dark; }),
                    variants_.end());
    if (!image)
        return;
    // Null images have already returned, so a null stored here can only mean the owning image.
    variants_.push_back({dark, image == own ? nullptr : image});
}

std::shared_ptr<UIImage> UIImageAsset::registeredImageWithTraitCollection(
    const UITraitCollection& traits) const {
    const bool dark = traits.isDark();
    std::lock_guard lock(mutex_);
    for (const auto& variant : variants_) {
        if (variant.dark == dark)
            return variant.image ? variant.image : image_.lock();
    }
    return nullptr;
}

std::shared_ptr<UIImage> UIImageAsset::imageWithTraitCollection(const UITraitCollection& traits) const {
    if (auto registered = registeredImageWithTraitCollection(traits))
        return registered;
    return image_.lock();
}
