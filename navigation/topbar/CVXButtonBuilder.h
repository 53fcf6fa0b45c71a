#pragma once

#include <memory>
#include <string>

#include "navigation/topbar/CVXUIBarButtonItem.h"
#include "platform/foundation/NSObject.h"

class CVXBaseIconCreator;
class CVXButtonOptions;
class CVXReactComponentRegistry;

// Decides which kind of bar button item a button's options make: a hosted script
// component, an icon drawn on a background, a system symbol, an icon, a text or a system
// item, the first that the options name.
class CVXButtonBuilder : public NSObject {
public:
    explicit CVXButtonBuilder(std::shared_ptr<CVXReactComponentRegistry> componentRegistry);

    // Raises NSInvalidArgumentException for a button without id; nil when the options
    // name no kind of button.
    std::shared_ptr<CVXUIBarButtonItem> build(const std::shared_ptr<CVXButtonOptions>& options,
                                              const std::string& parentComponentId,
                                              CVXUIBarButtonItem::PressBlock onPress);
    static void assertButtonId(const CVXButtonOptions& options);

    const std::shared_ptr<CVXReactComponentRegistry>& componentRegistry() const { return componentRegistry_; }
    const std::shared_ptr<CVXBaseIconCreator>& iconCreator() const { return iconCreator_; }

private:
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    std::shared_ptr<CVXBaseIconCreator> iconCreator_;
};
