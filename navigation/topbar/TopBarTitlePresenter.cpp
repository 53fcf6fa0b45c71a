/*
 * Puts a screen's title options into its navigation item as plain text, a title-and-subtitle view
 * or a component view. Two fields carry the state between calls: customTitleView_ holds the
 * component view and titleViewHelper_ the subtitle view's builder. A held component view wins:
 * setTitleViewWithSubtitle returns early while there is one, and the plain-text paths first call
 * removeTitleComponents to let go of it. The appearance callbacks are passed on to the component
 * view when one is held.
 */
#include "navigation/topbar/TopBarTitlePresenter.h"

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/options/CVXTopBarOptions.h"
#include "navigation/options/CVXUtils.h"
#include "navigation/topbar/CVXReactTitleView.h"
#include "navigation/topbar/CVXTitleViewHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"

namespace {

// Answers a zero rect when there is no screen or the screen is in no navigation controller, so
// callers need no check of their own.
CGRect enclosingBarBounds(const UIViewControllerPtr& vc) {
    auto nav = vc ? vc->navigationController() : nullptr;
    return nav ? nav->navigationBar()->bounds() : CGRectZero;
}

}  // namespace

// A component wins over a text, and with neither the navigation item is left as it was. A subtitle
// is not looked at here; applyOptions handles it.
void TopBarTitlePresenter::applyOptionsOnInit(const std::shared_ptr<CVXTopBarOptions>& options) {
    if (options->title->component->hasValue()) {
        setCustomNavigationTitleView(options, nullptr);
    } else if (options->title->text->hasValue()) {
        removeTitleComponents();
        setNavigationItemTitle(options->title->text->get());
    }
}

void TopBarTitlePresenter::applyOptions(const std::shared_ptr<CVXTopBarOptions>& options) {
    if (options->subtitle->text->hasValue())
        setTitleViewWithSubtitle(options);
}

// The new options decide which branch runs, while the title content comes from the resolved ones.
// With a new subtitle and a new title text together, the subtitle branch runs and the text reaches
// the view through resolvedOptions.
void TopBarTitlePresenter::mergeOptions(const std::shared_ptr<CVXTopBarOptions>& options,
                                        const std::shared_ptr<CVXTopBarOptions>& resolvedOptions) {
    if (options->title->component->hasValue()) {
        setCustomNavigationTitleView(resolvedOptions, nullptr);
    } else if (options->subtitle->text->hasValue()) {
        setTitleViewWithSubtitle(resolvedOptions);
    } else if (options->title->text->hasValue()) {
        removeTitleComponents();
        setNavigationItemTitle(resolvedOptions->title->text->withDefault(""));
    }
    // Comes after the branches above so that a helper just built by setTitleViewWithSubtitle gets
    // the new colours too. Without a helper the colours are not applied here.
    if (titleViewHelper_ && options->title->color->hasValue())
        titleViewHelper_->setTitleColor(options->title->color->get());
    if (titleViewHelper_ && options->subtitle->color->hasValue())
        titleViewHelper_->setSubtitleColor(options->subtitle->color->get());
}

void TopBarTitlePresenter::renderComponents(const std::shared_ptr<CVXTopBarOptions>& options,
                                            std::function<void()> perform) {
    setCustomNavigationTitleView(options, std::move(perform));
}

// perform must not be lost or run twice: it runs at once when there is no waiting, runs on the
// early returns below, or is handed to the registry with the component.
void TopBarTitlePresenter::setCustomNavigationTitleView(const std::shared_ptr<CVXTopBarOptions>& options,
                                                        std::function<void()> perform) {
    const auto& component = options->title->component;
    const bool waitForRender = component->waitForRender->withDefault(CVXUtils::getDefaultWaitForRender());
    if (perform && !waitForRender) {
        // Moved to a local and cleared before the call, because a moved-from std::function has no
        // guaranteed state and the checks below test perform again.
        auto block = std::move(perform);
        perform = nullptr;
        block();
    }

    auto vc = boundViewController();
    // Without a component name nothing will ever render, so a waiting perform has to run here.
    if (!component->name->hasValue()) {
        if (customTitleView_)
            customTitleView_->removeFromSuperview();
        if (perform)
            perform();
        return;
    }
    if (!vc || !componentRegistry()) {
        if (perform)
            perform();
        return;
    }

    auto view = componentRegistry()->createComponentIfNotExists(*component, boundComponentId(),
                                                                CVXComponentTypeTitle, std::move(perform));
    // A view of another class gives null here, which also drops the hold on the earlier component
    // view.
    customTitleView_ = std::dynamic_pointer_cast<CVXReactTitleView>(view);
    if (!customTitleView_)
        return;
    const std::string alignment = component->alignment->withDefault("");
    customTitleView_->setBackgroundColor(UIColor::clearColor());
    customTitleView_->setAlignment(alignment, enclosingBarBounds(vc));
    customTitleView_->layoutIfNeeded();

    auto navigationItem = vc->navigationItem();
    // Cleared first so that the assignment is a real change even when the registry answers with
    // the view already on show.
    navigationItem->setTitleView(nullptr);
    navigationItem->setTitleView(customTitleView_);

    // The bar may only have its final size once the screen is in it.
    std::weak_ptr<UIViewController> weakController = vc;
    // Weak references keep the queued block from prolonging the life of the screen or the view.
    // The alignment is copied, so the block does not depend on the options.
    std::weak_ptr<CVXReactTitleView> weakView = customTitleView_;
    dispatch_async(dispatch_get_main_queue(), [weakController, weakView, alignment] {
        auto controller = weakController.lock();
        auto titleView = weakView.lock();
        // A screen that has left its navigation controller by now has no bar to measure, and
        // aligning against a zero rect would be pointless.
        if (!controller || !titleView || !controller->navigationController())
            return;
        titleView->setAlignment(alignment, enclosingBarBounds(controller));
        controller->navigationItem()->setTitleView(titleView);
        titleView->setNeedsLayout();
        titleView->layoutIfNeeded();
    });

    // Sent from here as well as from the presenter's own callbacks, so that a view put in while
    // the screen is already showing still gets them.
    customTitleView_->componentWillAppear();
    customTitleView_->componentDidAppear();
}

void TopBarTitlePresenter::setTitleViewWithSubtitle(const std::shared_ptr<CVXTopBarOptions>& options) {
    if (customTitleView_ || options->largeTitle->visible->withDefault(false))
        return;
    // Each call builds a new helper in place of the last one. The texts are given to it before
    // setup() is called.
    titleViewHelper_ = std::make_shared<CVXTitleViewHelper>(options->title, options->subtitle,
                                                            options->testID, boundViewController());
    if (options->title->text->hasValue())
        titleViewHelper_->setTitleOptions(options->title);
    if (options->subtitle->text->hasValue())
        titleViewHelper_->setSubtitleOptions(options->subtitle);
    titleViewHelper_->setup();
}

// The component is told it disappeared while it is still in place, and then released. Clearing the
// item's title view matters for plain text, since UIKit shows a title view in preference to the
// title.
void TopBarTitlePresenter::removeTitleComponents() {
    if (customTitleView_) {
        customTitleView_->componentDidDisappear();
        customTitleView_->removeFromSuperview();
        customTitleView_ = nullptr;
    }
    if (auto vc = boundViewController())
        vc->navigationItem()->setTitleView(nullptr);
}

void TopBarTitlePresenter::setNavigationItemTitle(const std::string& title) {
    if (auto vc = boundViewController())
        vc->navigationItem()->setTitle(title);
}

void TopBarTitlePresenter::componentWillAppear() {
    if (customTitleView_)
        customTitleView_->componentWillAppear();
}

void TopBarTitlePresenter::componentDidAppear() {
    if (customTitleView_)
        customTitleView_->componentDidAppear();
}

void TopBarTitlePresenter::componentDidDisappear() {
    if (customTitleView_)
        customTitleView_->componentDidDisappear();
}
