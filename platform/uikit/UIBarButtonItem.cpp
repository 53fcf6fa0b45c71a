/*
 * Creates bar button items, runs their action on a tap and describes them in text. Each factory
 * makes an empty item with create() and hands its arguments to the matching init method, which a
 * subclass can also call on its own object.
 */
#include "platform/uikit/UIBarButtonItem.h"

#include "platform/uikit/UIView.h"

namespace {

// Indexed by the enum's value, so the order matters. Index 23, "pageCurl", has no enum case but
// keeps "close" at 24.
const char* const kSystemItemNames[] = {"done",          "cancel",     "edit",    "save",     "add",
                                        "flexibleSpace", "fixedSpace", "compose", "reply",    "action",
                                        "organize",      "bookmarks",  "search",  "refresh",  "stop",
                                        "camera",        "trash",      "play",    "pause",    "rewind",
                                        "fastForward",   "undo",       "redo",    "pageCurl", "close"};

}  // namespace

std::string NSStringFromUIBarButtonSystemItem(UIBarButtonSystemItem item) {
    // A negative value turns into a huge size_t, so the one comparison below rejects both ends; 25
    // gives "unknown".
    auto index = static_cast<size_t>(item);
    if (index < std::size(kSystemItemNames))
        return kSystemItemNames[index];
    return "unknown";
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithTitle(const std::string& title,
                                                                UIBarButtonItemStyle style, Action action) {
    auto item = create();
    item->initWithTitle(title, style, std::move(action));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithImage(std::shared_ptr<UIImage> image,
                                                                UIBarButtonItemStyle style, Action action) {
    auto item = create();
    item->initWithImage(std::move(image), style, std::move(action));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithBarButtonSystemItem(
    UIBarButtonSystemItem systemItem, Action action) {
    auto item = create();
    item->initWithBarButtonSystemItem(systemItem, std::move(action));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithCustomView(std::shared_ptr<UIView> customView) {
    auto item = create();
    item->initWithCustomView(std::move(customView));
    return item;
}

void UIBarButtonItem::initWithTitle(const std::string& title, UIBarButtonItemStyle style, Action action) {
    setTitle(title);
    style_ = style;
    action_ = std::move(action);
}

void UIBarButtonItem::initWithImage(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style,
                                    Action action) {
    setImage(std::move(image));
    style_ = style;
    action_ = std::move(action);
}

void UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem, Action action) {
    systemItem_ = systemItem;
    // Only the Done item gets the emphasised style; Cancel, Save and the others are Plain.
    style_ =
        systemItem == UIBarButtonSystemItem::Done ? UIBarButtonItemStyle::Done : UIBarButtonItemStyle::Plain;
    action_ = std::move(action);
}

void UIBarButtonItem::initWithCustomView(std::shared_ptr<UIView> customView) {
    setCustomView(std::move(customView));
}

void UIBarButtonItem::setCustomView(std::shared_ptr<UIView> view) {
    customView_ = std::move(view);
    itemDidChange();
}

void UIBarButtonItem::simulateTap() {
    // Spaces and other items created with an empty action end here, too.
    if (!isEnabled() || customView_ || !action_)
        return;
    // Runs a local copy, because the action may call setAction() on this item and so destroy the
    // stored function during its own call.
    auto action = action_;
    action(self<UIBarButtonItem>());
}

std::string UIBarButtonItem::description() const {
    // The first match wins, so a system item that was also given a title still reads
    // "system(done)".
    if (customView_)
        return "custom(" + customView_->className() + ")";
    if (systemItem_)
        return "system(" + NSStringFromUIBarButtonSystemItem(*systemItem_) + ")";
    if (!title().empty())
        return "\"" + title() + "\"";
    if (image())
        return "image";
    return "item";
}
