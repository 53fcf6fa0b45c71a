#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

class UIImage;

// An entry of a menu: an action or a submenu.
class UIMenuElement : public NSObject {
public:
    explicit UIMenuElement(std::string title) : title_(std::move(title)) {}
    const std::string& title() const { return title_; }

private:
    std::string title_;
};

// A menu entry that runs a handler when chosen.
class UIAction : public UIMenuElement {
public:
    using Handler = std::function<void(const std::shared_ptr<UIAction>& action)>;

    static std::shared_ptr<UIAction> actionWithTitle(std::string title, std::shared_ptr<UIImage> image,
                                                     Handler handler);
    UIAction(std::string title, std::shared_ptr<UIImage> image, Handler handler)
        : UIMenuElement(std::move(title)), image_(std::move(image)), handler_(std::move(handler)) {}

    std::shared_ptr<UIImage> image() const { return image_; }
    // The user chooses the entry.
    void perform();

private:
    std::shared_ptr<UIImage> image_;
    Handler handler_;
};

// A titled list of entries (the back button's history menu, a bar button's menu).
class UIMenu : public UIMenuElement {
public:
    static std::shared_ptr<UIMenu> menuWithTitle(std::string title,
                                                 std::vector<std::shared_ptr<UIMenuElement>> children) {
        return std::make_shared<UIMenu>(std::move(title), std::move(children));
    }
    UIMenu(std::string title, std::vector<std::shared_ptr<UIMenuElement>> children)
        : UIMenuElement(std::move(title)), children_(std::move(children)) {}

    const std::vector<std::shared_ptr<UIMenuElement>>& children() const { return children_; }

private:
    std::vector<std::shared_ptr<UIMenuElement>> children_;
};
