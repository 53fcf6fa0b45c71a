#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/quartz/CGGeometry.h"

class CVXComponentViewController;
class UIView;
class UIViewController;

// The platform here has no peek-and-pop interaction of its own, so the engine records
// which screen previews from which source view (and at what preferred size), for the
// user stand-in (tests, the example app) to peek and commit through the screen's
// previewing operations. Main thread.
class CVXPreviewingRegistry {
public:
    struct Registration {
        std::weak_ptr<CVXComponentViewController> delegate;
        std::weak_ptr<UIView> sourceView;
        // The preview controller's preferred content size, when the options gave one.
        std::optional<CGSize> preferredContentSize;
    };

    static void registerForPreviewing(const std::shared_ptr<CVXComponentViewController>& delegate,
                                      const std::shared_ptr<UIView>& sourceView,
                                      std::optional<CGSize> preferredContentSize);
    // The screen that previews from this view, or null.
    static std::shared_ptr<CVXComponentViewController> delegateForSourceView(
        const std::shared_ptr<UIView>& view);
    // The live registrations, oldest first.
    static std::vector<Registration> registrations();
    static void reset();
};
