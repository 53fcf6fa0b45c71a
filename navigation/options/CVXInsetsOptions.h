/*
 * Reads optional edge distances from the script and converts them to and from the platform's inset
 * structure, filling each missing side from defaults given by the caller.
 */
#pragma once

#include "navigation/options/CVXOptions.h"
#include "platform/uikit/UIGeometry.h"

// Four edge insets ("top", "left", "bottom", "right"), each optional.
class CVXInsetsOptions : public CVXOptionsOf<CVXInsetsOptions> {
public:
    std::shared_ptr<Double> top;
    std::shared_ptr<Double> left;
    std::shared_ptr<Double> right;
    std::shared_ptr<Double> bottom;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXInsetsOptions;
        return std::tuple{value("top", &O::top), value("left", &O::left), value("bottom", &O::bottom),
                          value("right", &O::right)};
    }

    // One side is enough. A whole() field then replaces all four: {top: 10} merged over an
    // inherited {left: 5} leaves left without a value.
    bool hasValue() const { return options_fields::anyHasValue(top, left, bottom, right); }
    // The four sides, 0 where a side is missing.
    ::UIEdgeInsets UIEdgeInsets() const { return edgeInsetsWithDefault(UIEdgeInsetsZero); }
    ::UIEdgeInsets edgeInsetsWithDefault(const ::UIEdgeInsets& defaults) const {
        // The braces follow the structure's order of top, left, bottom, right, unlike the members
        // above. With only top set to 10 and defaults 1, 2, 3, 4, the result is 10, 2, 3, 4.
        return {top->withDefault(defaults.top), left->withDefault(defaults.left),
                bottom->withDefault(defaults.bottom), right->withDefault(defaults.right)};
    }
    static std::shared_ptr<CVXInsetsOptions> withValue(const ::UIEdgeInsets& insets) {
        // Made without create(), so all four members start null and each must be set here before
        // edgeInsetsWithDefault() dereferences it.
        auto options = std::make_shared<CVXInsetsOptions>();
        options->top = Double::withValue(insets.top);
        options->left = Double::withValue(insets.left);
        options->bottom = Double::withValue(insets.bottom);
        options->right = Double::withValue(insets.right);
        return options;
    }
    std::shared_ptr<CVXInsetsOptions> copy() const { return deepCopy(); }
};
