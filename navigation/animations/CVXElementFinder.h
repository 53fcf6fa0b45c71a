#pragma once

#include <memory>
#include <string>

class UIView;

// Finds the element that the scripts named by its native id.
class CVXElementFinder {
public:
    // Depth first, a view before its subviews; the first match wins. An empty id
    // matches nothing.
    static std::shared_ptr<UIView> findElementForId(const std::string& elementId,
                                                    const std::shared_ptr<UIView>& view);
};
