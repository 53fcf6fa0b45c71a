#pragma once

#include <functional>

#include "platform/quartz/CGGeometry.h"

enum class UIUserInterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };

// The traits that dynamic colours and images are resolved against. A plain value.
class UITraitCollection {
public:
    UITraitCollection() = default;
    explicit UITraitCollection(UIUserInterfaceStyle style, CGFloat displayScale = 0)
        : userInterfaceStyle_(style), displayScale_(displayScale) {}
    static UITraitCollection traitCollectionWithUserInterfaceStyle(UIUserInterfaceStyle style) {
        return UITraitCollection(style);
    }

    UIUserInterfaceStyle userInterfaceStyle() const { return userInterfaceStyle_; }
    CGFloat displayScale() const { return displayScale_; }
    // Unspecified counts as light, as on the phone.
    bool isDark() const { return userInterfaceStyle_ == UIUserInterfaceStyle::Dark; }

    // The traits in force while code resolves colours outside a view (main thread).
    // Starts as light, at the screen's scale.
    static UITraitCollection currentTraitCollection();
    static void setCurrentTraitCollection(const UITraitCollection& traits);
    // Runs the block with `traits` as the current collection, then restores the previous one.
    void performAsCurrentTraitCollection(const std::function<void()>& block) const;

    bool operator==(const UITraitCollection&) const = default;

private:
    UIUserInterfaceStyle userInterfaceStyle_ = UIUserInterfaceStyle::Unspecified;
    CGFloat displayScale_ = 0;
};
