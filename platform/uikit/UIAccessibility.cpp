/*
 * Keeps one process-wide settings object behind a mutex: readers get a copy, writers change it in
 * place.
 */
#include "platform/uikit/UIAccessibility.h"

#include <mutex>

namespace {
std::mutex accessibilityMutex;
UIAccessibilitySettings& storedAccessibility() {
    static auto* settings = new UIAccessibilitySettings();
    return *settings;
}
}  // namespace

UIAccessibilitySettings UIAccessibilitySettings::current() {
    std::lock_guard lock(accessibilityMutex);
    return storedAccessibility();
}

// `change` runs with the mutex held, so it must not call current() or update().
void UIAccessibilitySettings::update(const std::function<void(UIAccessibilitySettings&)>& change) {
    std::lock_guard lock(accessibilityMutex);
    change(storedAccessibility());
}
