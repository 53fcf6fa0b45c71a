#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIBarItem.h"

class UIColor;
class UIMenu;
class UIView;

// The phone's system items, with their values.
enum class UIBarButtonSystemItem : int {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
    Rewind = 19,
    FastForward = 20,
    Undo = 21,
    Redo = 22,
    Close = 24,
};

// A button in a navigation bar (or toolbar): a title, an image, a system item or a
// custom view, with an action (the target/action pair as one block).
class UIBarButtonItem : public UIBarItem {
public:
    using Action = std::function<void(const std::shared_ptr<UIBarButtonItem>& sender)>;

    static std::shared_ptr<UIBarButtonItem> create() { return createShared<UIBarButtonItem>(); }
    static std::shared_ptr<UIBarButtonItem> itemWithTitle(const std::string& title,
                                                          UIBarButtonItemStyle style, Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithImage(std::shared_ptr<UIImage> image,
                                                          UIBarButtonItemStyle style, Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithBarButtonSystemItem(UIBarButtonSystemItem systemItem,
                                                                        Action action);
    static std::shared_ptr<UIBarButtonItem> itemWithCustomView(std::shared_ptr<UIView> customView);

    // Initialisers for the create of subclasses.
    void initWithTitle(const std::string& title, UIBarButtonItemStyle style, Action action);
    void initWithImage(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, Action action);
    void initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem, Action action);
    void initWithCustomView(std::shared_ptr<UIView> customView);

    UIBarButtonItemStyle style() const { return style_; }
    void setStyle(UIBarButtonItemStyle style) { style_ = style; }
    std::optional<UIBarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<UIView> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<UIView> view);
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    CGFloat width() const { return width_; }
    void setWidth(CGFloat width) { width_ = width; }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    virtual std::shared_ptr<UIMenu> menu() const { return menu_; }
    virtual void setMenu(std::shared_ptr<UIMenu> menu) { menu_ = std::move(menu); }
    bool hidesSharedBackground() const { return hidesSharedBackground_; }
    void setHidesSharedBackground(bool hides) { hidesSharedBackground_ = hides; }

    // The user taps the item: runs the action when the item is enabled. A custom view
    // handles its own touches; tapping such an item does nothing here.
    void simulateTap();

    std::string description() const override;

protected:
    friend struct CreateAccess;
    UIBarButtonItem() = default;

private:
    UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
    std::optional<UIBarButtonSystemItem> systemItem_;
    std::shared_ptr<UIView> customView_;
    Action action_;
    CGFloat width_ = 0;
    std::shared_ptr<UIColor> tintColor_;
    std::shared_ptr<UIMenu> menu_;
    bool hidesSharedBackground_ = false;
};

// The name of a system item ("done", "fastForward").
std::string NSStringFromUIBarButtonSystemItem(UIBarButtonSystemItem item);
