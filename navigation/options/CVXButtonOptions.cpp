/*
 * Works out a top bar button's view and tint, and turns the scripts' button maps into lists of
 * button options. The settings are dereferenced without null checks, so each must hold a value
 * object even when the script gave none.
 */
#include "navigation/options/CVXButtonOptions.h"

#include "navigation/options/CVXButtonsParser.h"

bool CVXButtonOptions::shouldCreateCustomView() const {
    return icon->hasValue() && (iconBackground->hasValue() || iconInsets->hasValue());
}

CVXColorRef CVXButtonOptions::resolveColor() const {
    if (disableIconTint->withDefault(false))
        return nullptr;
    // A disabled button without a disabledColor falls through to its normal colour.
    if (!enabled->withDefault(true) && disabledColor->hasValue())
        return disabledColor->get();
    return color->withDefault(nullptr);
}

std::shared_ptr<CVXButtonOptions> CVXButtonOptions::withDefaultColor(
    const std::shared_ptr<Color>& defaultColor, const std::shared_ptr<Color>& defaultDisabledColor) {
    // The default's value object is shared, not copied, so consuming it through this button also
    // affects the others holding it.
    if (!color->hasValue() && defaultColor)
        color = defaultColor;
    if (!disabledColor->hasValue() && defaultDisabledColor)
        disabledColor = defaultDisabledColor;
    return self<CVXButtonOptions>();
}

OptionsList<CVXButtonOptions> CVXButtonsParser::parse(const ScriptValue* value, std::string_view key) {
    // No list at all, unlike an empty array, which gives an empty list.
    if (!value || value->is_null())
        return nullptr;
    // A single map counts as a list of one button.
    if (value->is_object()) {
        options_parse::KeyScope scope(key);
        return std::make_shared<const std::vector<std::shared_ptr<CVXButtonOptions>>>(1, parseButton(*value));
    }
    if (!value->is_array()) {
        options_parse::logWrongType(key, "a list of button maps", *value);
        return nullptr;
    }
    auto buttons = std::make_shared<std::vector<std::shared_ptr<CVXButtonOptions>>>();
    buttons->reserve(value->size());
    std::ptrdiff_t index = 0;
    for (const ScriptValue& element : *value) {
        // The index advances past bad elements too, so it matches the script's array: a map, a
        // number and a map give two buttons, read at 0 and 2, with 1 logged and skipped.
        options_parse::KeyScope scope(key, index++);
        if (element.is_object()) {
            buttons->push_back(parseButton(element));
        } else {
            options_parse::logWrongType({}, "a button map", element);
        }
    }
    return buttons;
}
