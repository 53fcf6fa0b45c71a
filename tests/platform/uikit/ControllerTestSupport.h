#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

// The calls a controller receives, in order, as "<name> <call>" lines in a shared log.
using EventLog = std::vector<std::string>;

// The lifecycle and parent overrides only write a line and do not call the base class.
class RecordingViewController : public UIViewController {
public:
    RecordingViewController(std::string name, std::shared_ptr<EventLog> log)
        : name_(std::move(name)), log_(std::move(log)) {
        // Reads the member because the parameter has been moved from. The title equals the name,
        // so the delegate's lines, which use the title, match the controller's own.
        setTitle(name_);
    }
    static std::shared_ptr<RecordingViewController> create(const std::string& name,
                                                           std::shared_ptr<EventLog> log) {
        return std::make_shared<RecordingViewController>(name, std::move(log));
    }

    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool animated) override { record("willAppear"); }
    void viewDidAppear(bool animated) override { record("didAppear"); }
    void viewWillDisappear(bool animated) override { record("willDisappear"); }
    void viewDidDisappear(bool animated) override { record("didDisappear"); }
    // A null parent means the controller is leaving its container, so it gets a line of its own.
    void willMoveToParentViewController(const UIViewControllerPtr& parent) override {
        record(parent ? "willMoveToParent" : "willMoveToNil");
    }
    void didMoveToParentViewController(const UIViewControllerPtr& parent) override {
        record(parent ? "didMoveToParent" : "didMoveToNil");
    }
    // Empty until a test sets it, in which case the tree dump prints no id.
    std::string dumpIdentifier() const override { return identifier_; }
    void setDumpIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    const std::string& name() const { return name_; }

private:
    // A controller named "A" gives lines such as "A didAppear".
    void record(const std::string& call) { log_->push_back(name_ + " " + call); }

    std::string name_;
    std::shared_ptr<EventLog> log_;
    std::string identifier_;
};

// Records a navigation controller's will-show and did-show.
class RecordingNavigationDelegate : public UINavigationControllerDelegate {
public:
    explicit RecordingNavigationDelegate(std::shared_ptr<EventLog> log) : log_(std::move(log)) {}
    void navigationControllerWillShowViewController(const std::shared_ptr<UINavigationController>&,
                                                    const UIViewControllerPtr& vc, bool) override {
        log_->push_back("willShow " + vc->title());
    }
    void navigationControllerDidShowViewController(const std::shared_ptr<UINavigationController>&,
                                                   const UIViewControllerPtr& vc, bool) override {
        log_->push_back("didShow " + vc->title());
    }

private:
    std::shared_ptr<EventLog> log_;
};

// A shown key window with the controller as root; the main queue has run.
inline std::shared_ptr<UIWindow> showInWindow(const UIViewControllerPtr& root) {
    auto window = UIWindow::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Work queued while showing runs here, so a test that clears its log afterwards starts from a
    // settled screen.
    NSRunLoop::mainRunLoop().runPending();
    return window;
}
