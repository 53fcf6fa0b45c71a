/*
 * Turns one button's options into one bar button item. The id is checked first, then the kinds are
 * tried in a fixed order and the first match returns, so options that name several kinds still
 * make a single item. The icon creator made in the constructor is shared by the custom icon items
 * built here.
 */
#include "navigation/topbar/CVXButtonBuilder.h"

#include "navigation/topbar/CVXIconCreator.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/options/CVXButtonOptions.h"
#include "platform/foundation/NSException.h"

CVXButtonBuilder::CVXButtonBuilder(std::shared_ptr<CVXReactComponentRegistry> componentRegistry)
    : componentRegistry_(std::move(componentRegistry)),
      iconCreator_(std::make_shared<CVXDynamicIconCreator>(std::make_shared<CVXIconDrawer>())) {}

void CVXButtonBuilder::assertButtonId(const CVXButtonOptions& options) {
    if (!options.identifier->hasValue())
        NSException::raise(NSInvalidArgumentException,
                           "button id is not specified " + options.text->withDefault(""));
}

std::shared_ptr<CVXUIBarButtonItem> CVXButtonBuilder::build(const std::shared_ptr<CVXButtonOptions>& options,
                                                            const std::string& parentComponentId,
                                                            CVXUIBarButtonItem::PressBlock onPress) {
    assertButtonId(*options);
    if (options->component->hasValue()) {
        // Asking the registry, instead of creating a view here, lets a rebuilt button get its
        // earlier view back; CVXButtonsPresenter recognises an unchanged button by that view.
        auto view = componentRegistry_->createComponentIfNotExists(*options->component, parentComponentId,
                                                                   CVXComponentTypeButton, nullptr);
        return CVXUIBarButtonItem::createWithCustomView(view, options, std::move(onPress));
    }
    // Must come before the plain icon test: options that hold an icon too would otherwise return
    // there and lose their background.
    if (options->shouldCreateCustomView())
        return CVXUIBarButtonItem::createCustomIcon(options, iconCreator_, std::move(onPress));
    if (options->sfSymbol->hasValue())
        return CVXUIBarButtonItem::createWithSFSymbol(options, std::move(onPress));
    if (options->icon->hasValue())
        return CVXUIBarButtonItem::createWithIcon(options, std::move(onPress));
    if (options->text->hasValue())
        return CVXUIBarButtonItem::createWithTitle(options, std::move(onPress));
    if (options->systemItem->hasValue())
        return CVXUIBarButtonItem::createWithSystemItem(options, std::move(onPress));
    // CVXButtonsPresenter::setButtons skips a null item.
    return nullptr;
}
