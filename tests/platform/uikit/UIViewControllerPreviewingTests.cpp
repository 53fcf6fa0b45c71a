/*
 * Checks the path of a preview from registration to commit. A view controller registers a delegate
 * for a source view and gets a context; a peek on that context asks the delegate for a view
 * controller, and a commit hands the one shown back to the delegate. The delegate used here
 * records both calls, so the tests can tell a request that was refused early from one that was
 * answered with nothing. Object lifetimes matter, since a registration ends when its delegate or
 * source view is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIViewControllerPreviewing.h"

namespace {

// A screen that previews `preview` (nil: nothing) and records what it is asked.
class PreviewingScreen : public UIViewController, public UIViewControllerPreviewingDelegate {
public:
    UIViewControllerPtr previewingContextViewControllerForLocation(UIViewControllerPreviewing& context,
                                                                   CGPoint location) override {
        // The request is recorded before the answer, so a peek that returns nothing still counts.
        peeks.push_back({&context, location});
        return preview;
    }
    void previewingContextCommitViewController(UIViewControllerPreviewing& context,
                                               const UIViewControllerPtr& viewController) override {
        commits.push_back({&context, viewController});
    }

    struct Peek {
        UIViewControllerPreviewing* context;
        CGPoint location;
    };
    struct Commit {
        UIViewControllerPreviewing* context;
        UIViewControllerPtr viewController;
    };
    UIViewControllerPtr preview;
    std::vector<Peek> peeks;
    std::vector<Commit> commits;
};

}  // namespace

TEST(UIViewControllerPreviewing, APeekAsksTheDelegateAtThePointAndACommitHandsThatPreviewOverOnce) {
    auto screen = std::make_shared<PreviewingScreen>();
    auto source = UIView::create(CGRectMake(0, 0, 100, 50));
    // The screen plays both parts here, the controller that registers and the delegate that is
    // asked.
    auto context = screen->registerForPreviewingWithDelegate(screen, source);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->delegate(), screen);
    EXPECT_EQ(context->sourceView(), source);
    EXPECT_EQ(screen->previewingContexts(), std::vector{context});

    // Nothing to preview: the press shows nothing and has nothing to commit.
    EXPECT_EQ(context->peek(CGPointMake(1, 2)), nullptr);
    // No preview is on show, so the commit does not reach the delegate.
    context->commit();
    EXPECT_TRUE(screen->commits.empty());

    screen->preview = std::make_shared<UIViewController>();
    EXPECT_EQ(context->peek(CGPointMake(12, 34)), screen->preview);
    // The first peek, answered with nothing, was recorded too, which puts this one at index 1.
    ASSERT_EQ(screen->peeks.size(), 2u);
    EXPECT_EQ(screen->peeks[1].context, context.get());
    EXPECT_EQ(screen->peeks[1].location, CGPointMake(12, 34));

    // The preview shown is the one committed, even if the delegate would now offer another.
    auto shown = screen->preview;
    screen->preview = std::make_shared<UIViewController>();
    context->commit();
    // The first commit used up the preview, so the second finds nothing to hand over.
    context->commit();
    ASSERT_EQ(screen->commits.size(), 1u);
    EXPECT_EQ(screen->commits[0].context, context.get());
    EXPECT_EQ(screen->commits[0].viewController, shown);
}

TEST(UIViewControllerPreviewing, ASourceViewHasOneRegistrationWhichEndsWithItsDelegateOrView) {
    auto screen = std::make_shared<PreviewingScreen>();
    screen->preview = std::make_shared<UIViewController>();
    auto source = UIView::create();
    auto other = UIView::create();
    // Without a delegate or without a view there is no registration: the result is null and the
    // list stays empty.
    EXPECT_EQ(screen->registerForPreviewingWithDelegate(nullptr, source), nullptr);
    EXPECT_EQ(screen->registerForPreviewingWithDelegate(screen, nullptr), nullptr);
    EXPECT_TRUE(screen->previewingContexts().empty());

    auto first = screen->registerForPreviewingWithDelegate(screen, source);
    auto onOther = screen->registerForPreviewingWithDelegate(screen, other);
    auto again = screen->registerForPreviewingWithDelegate(screen, source);
    // Registering the same view again drops the first context and appends the new one, so the
    // context of the other view now comes first.
    EXPECT_EQ(screen->previewingContexts(), (std::vector{onOther, again}));
    EXPECT_EQ(first->peek(CGPointZero), nullptr) << "a replaced registration peeks nothing";

    // A view that is gone can no longer be pressed.
    other.reset();
    // The test held the view's last owner; neither the list nor the context kept by the test keeps
    // the view alive.
    EXPECT_EQ(screen->previewingContexts(), std::vector{again});
    EXPECT_EQ(onOther->peek(CGPointZero), nullptr);
    // The screen had a preview to offer throughout, so the empty record shows that the refused
    // peeks never asked it.
    EXPECT_TRUE(screen->peeks.empty());

    // Nor can anything be peeked once the delegate is gone.
    auto owner = std::make_shared<UIViewController>();
    // Owner and delegate are separate objects here, so the delegate can go while the controller
    // that registered it lives on.
    auto delegate = std::make_shared<PreviewingScreen>();
    auto orphan = owner->registerForPreviewingWithDelegate(delegate, source);
    delegate.reset();
    EXPECT_EQ(orphan->peek(CGPointZero), nullptr);
    EXPECT_TRUE(owner->previewingContexts().empty());
}
