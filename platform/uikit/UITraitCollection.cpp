/*
 * Keeps one process-wide current trait collection, with a light style at the platform's screen
 * scale until one is set.
 */
#include "platform/uikit/UITraitCollection.h"

#include <optional>

#include "platform/foundation/PlatformSettings.h"

namespace {
std::optional<UITraitCollection>& stored() {
    static std::optional<UITraitCollection> traits;
    return traits;
}
}  // namespace

UITraitCollection UITraitCollection::currentTraitCollection() {
    if (!stored()) {
        return UITraitCollection(UIUserInterfaceStyle::Light, PlatformSettings::current().screenScale);
    }
    return *stored();
}

void UITraitCollection::setCurrentTraitCollection(const UITraitCollection& traits) {
    stored() = traits;
}

void UITraitCollection::performAsCurrentTraitCollection(const std::function<void()>& block) const {
    // Copies the optional itself, so an unset state is restored as unset; nested calls unwind in
    // order, also when the block throws.
    auto previous = stored();
    stored() = *this;
    try {
        block();
    } catch (...) {
        stored() = previous;
        throw;
    }
    stored() = previous;
}
