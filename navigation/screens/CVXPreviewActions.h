#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

// The actions offered under a screen's peek preview (the headless platform has no preview
// interaction of its own, so the engine keeps the items it hands over).
enum class CVXPreviewActionStyle : int { Default = 0, Selected = 1, Destructive = 2 };

class CVXPreviewActionItem : public NSObject {
public:
    CVXPreviewActionItem(std::string title, CVXPreviewActionStyle style)
        : title_(std::move(title)), style_(style) {}
    const std::string& title() const { return title_; }
    CVXPreviewActionStyle style() const { return style_; }

private:
    std::string title_;
    CVXPreviewActionStyle style_;
};

// One action; the user choosing it runs its handler.
class CVXPreviewAction : public CVXPreviewActionItem {
public:
    using Handler =
        std::function<void(const CVXPreviewAction& action, const UIViewControllerPtr& previewController)>;

    CVXPreviewAction(std::string title, CVXPreviewActionStyle style, Handler handler)
        : CVXPreviewActionItem(std::move(title), style), handler_(std::move(handler)) {}

    // The user chooses the action.
    void perform(const UIViewControllerPtr& previewController) const {
        if (handler_)
            handler_(*this, previewController);
    }

private:
    Handler handler_;
};

// A titled group of actions; choosing the group only opens it.
class CVXPreviewActionGroup : public CVXPreviewActionItem {
public:
    CVXPreviewActionGroup(std::string title, CVXPreviewActionStyle style,
                          std::vector<std::shared_ptr<CVXPreviewAction>> actions)
        : CVXPreviewActionItem(std::move(title), style), actions_(std::move(actions)) {}
    const std::vector<std::shared_ptr<CVXPreviewAction>>& actions() const { return actions_; }

private:
    std::vector<std::shared_ptr<CVXPreviewAction>> actions_;
};
