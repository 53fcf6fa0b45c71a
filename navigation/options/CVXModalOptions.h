/*
 * Carries the swipe-to-dismiss setting of a modal; a merge replaces it only when the other
 * object's has a value.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

class CVXModalOptions : public CVXOptionsOf<CVXModalOptions> {
public:
    std::shared_ptr<Bool> swipeToDismiss;

    static constexpr auto fields() {
        using namespace options_fields;
        return std::tuple{value("swipeToDismiss", &CVXModalOptions::swipeToDismiss)};
    }
};
