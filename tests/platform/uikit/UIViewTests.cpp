/*
 * Checks the base view: geometry and coordinate conversion, the order of subviews, inherited tint,
 * safe area, layout, hit testing, constraints and class names. The tests build small trees, change
 * one thing and read the effect on other views, with expected numbers that can be worked out by
 * hand. Two helper views support this: one acts as the root window with a chosen safe area, the
 * other counts the notifications it gets. Layout marks are carried out by the main run loop or by
 * an explicit request, so the layout test empties the loop before it counts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/NSException.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIView.h"

namespace {

// Compares with a small tolerance, since scaling and rotation leave rounding errors that exact
// equality would reject. A failure prints the whole rectangle and not just the side that differs.
void expectRectNear(CGRect actual, CGRect expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << NSStringFromCGRect(actual);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << NSStringFromCGRect(actual);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << NSStringFromCGRect(actual);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << NSStringFromCGRect(actual);
}

// A root that stands in for a window: it reports itself as one and has the screen's
// safe area.
class TestWindow : public UIView {
public:
    static std::shared_ptr<TestWindow> make(CGRect frame, UIEdgeInsets safeArea = {}) {
        auto window = std::make_shared<TestWindow>();
        // The safe area is stored before the update is asked for, so that the update can read it
        // through rootSafeAreaInsets.
        window->safeArea_ = safeArea;
        window->setFrame(frame);
        window->updateSafeAreaInsets();
        return window;
    }
    bool isWindow() const override { return true; }

protected:
    UIEdgeInsets rootSafeAreaInsets() const override { return safeArea_; }

private:
    UIEdgeInsets safeArea_;
};

// Counts the notifications a view receives. Tests compare against a count taken earlier or reset
// it, because building a tree may already cause some.
class RecordingView : public UIView {
public:
    static std::shared_ptr<RecordingView> make(CGRect frame = CGRectZero) {
        auto view = std::make_shared<RecordingView>();
        view->setFrame(frame);
        return view;
    }
    void layoutSubviews() override { ++layouts; }
    void tintColorDidChange() override { ++tintChanges; }
    void safeAreaInsetsDidChange() override { ++safeAreaChanges; }
    // Stores true on entering a window and false on leaving it, so the vector shows the moves in
    // order.
    void didMoveToWindow() override { windowMoves.push_back(window() != nullptr); }
    int layouts = 0;
    int tintChanges = 0;
    int safeAreaChanges = 0;
    std::vector<bool> windowMoves;
};

TEST(UIViewGeometry, TransformChangesTheFrameButNotCentreOrBounds) {
    auto view = UIView::create({100, 100, 200, 100});
    view->setTransform(CGAffineTransformMakeScale(2, 3));
    EXPECT_EQ(view->center(), CGPointMake(200, 150));
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 200, 100));
    // Scaling works about the centre: 200 by 100 becomes 400 by 300, and half of that taken from
    // (200, 150) puts the origin at (0, 0).
    expectRectNear(view->frame(), {0, 0, 400, 300});
    // Under a scale, a new frame sets the bounds to the unscaled size.
    view->setFrame({10, 10, 40, 30});
    // 40 / 2 = 20 and 30 / 3 = 10. The centre moves to the middle of the new frame, (30, 25).
    expectRectNear(view->bounds(), {0, 0, 20, 10});
    expectRectNear(view->frame(), {10, 10, 40, 30});
    // The translation of the transform moves the frame, not the centre.
    view->setTransform(CGAffineTransformMakeTranslation(5, 7));
    EXPECT_EQ(view->center(), CGPointMake(30, 25));
    // Around the centre (30, 25) a size of 20 by 10 starts at (20, 20); the translation adds (5,
    // 7).
    expectRectNear(view->frame(), {25, 27, 20, 10});
    // The view's geometry is its layer's.
    EXPECT_EQ(view->layer()->position(), view->center());
    EXPECT_EQ(view->layer()->affineTransform(), view->transform());
}

TEST(UIViewGeometry, ConvertRectThroughTransformedAndScrolledSuperviews) {
    auto root = UIView::create({0, 0, 400, 800});
    auto scaled = UIView::create({100, 100, 200, 200});
    auto child = UIView::create({10, 10, 20, 20});
    root->addSubview(scaled);
    scaled->addSubview(child);
    scaled->setTransform(CGAffineTransformMakeScale(2, 2));

    // Doubled about its centre (200, 200), the parent covers 400 by 400 from (0, 0), so the
    // child's 10 and 20 become 20 and 40. A null view stands for the coordinates of the top of the
    // tree.
    expectRectNear(child->convertRectToView(child->bounds(), nullptr), {20, 20, 40, 40});
    expectRectNear(child->convertRectToView(child->bounds(), root), {20, 20, 40, 40});
    expectRectNear(root->convertRectToView({20, 20, 40, 40}, child), {0, 0, 20, 20});
    expectRectNear(child->convertRectFromView({20, 20, 40, 40}, nullptr), {0, 0, 20, 20});

    // A quarter turn about the centre (200, 200): (x, y) offsets turn into (-y, x).
    scaled->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    // The child's corners lie at offsets (-90, -90) and (-70, -70) from the centre. They turn into
    // (90, -90) and (70, -70), so the box around them runs from (270, 110) to (290, 130).
    expectRectNear(child->convertRectToView(child->bounds(), nullptr), {270, 110, 20, 20});
    CGPoint p = child->convertPointToView({0, 0}, nullptr);
    // The child's own origin has become the top right corner of that box: a converted rectangle is
    // the enclosing one, while a point keeps its identity.
    EXPECT_NEAR(p.x, 290, 1e-9);
    EXPECT_NEAR(p.y, 110, 1e-9);

    // Between siblings in different branches, and through a scrolled bounds origin.
    scaled->setTransform(CGAffineTransformIdentity);
    auto scroll = UIScrollView::create({0, 400, 400, 400});
    root->addSubview(scroll);
    auto row = UIView::create({0, 300, 400, 50});
    scroll->addSubview(row);
    scroll->setContentOffset({0, 250});
    // In the root the row lies at y = 400 + 300 - 250 = 450. The child's origin is at (110, 110),
    // which leaves (-110, 340).
    expectRectNear(row->convertRectToView(row->bounds(), child), {-110, 340, 400, 50});
    expectRectNear(row->convertRectToView(row->bounds(), nullptr), {0, 450, 400, 50});
}

TEST(UIViewGeometry, AutoresizingFollowsTheSuperviewSize) {
    auto parent = UIView::create({0, 0, 100, 100});
    auto stretchy = UIView::create({10, 10, 80, 20});
    stretchy->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    auto pinnedRight = UIView::create({70, 70, 20, 20});
    pinnedRight->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin |
                                     UIViewAutoresizingFlexibleTopMargin);
    auto fixed = UIView::create({5, 5, 10, 10});
    parent->addSubview(stretchy);
    parent->addSubview(pinnedRight);
    parent->addSubview(fixed);
    parent->setFrame({0, 0, 200, 150});
    // The parent grew by 100 across and 50 down. The flexible width takes the whole 100, 80 + 100
    // = 180, while the height stays.
    EXPECT_EQ(stretchy->frame(), CGRectMake(10, 10, 180, 20));
    // The flexible left and top margins take the growth, 70 + 100 and 70 + 50, so the distance to
    // the right and bottom edges stays 10.
    EXPECT_EQ(pinnedRight->frame(), CGRectMake(170, 120, 20, 20));
    EXPECT_EQ(fixed->frame(), CGRectMake(5, 5, 10, 10));
}

TEST(UIViewHierarchy, ViewWithTagMatchesTheReceiverFirstThenDepthFirst) {
    auto root = UIView::create();
    auto a = UIView::create();
    auto nested = UIView::create();
    auto b = UIView::create();
    a->setTag(1);
    nested->setTag(5);
    b->setTag(5);
    root->addSubview(a);
    a->addSubview(nested);
    root->addSubview(b);
    EXPECT_EQ(root->viewWithTag(5), nested);  // inside the first subview before the second
    EXPECT_EQ(root->viewWithTag(1), a);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
    root->setTag(5);
    EXPECT_EQ(root->viewWithTag(5), root);
    EXPECT_EQ(b->viewWithTag(1), nullptr);  // only the receiver's own tree
}

TEST(UIViewHierarchy, OrderingOperationsKeepSubviewsAndLayersInStep) {
    auto parent = UIView::create();
    std::vector<std::shared_ptr<UIView>> v;
    for (int i = 0; i < 6; ++i) {
        v.push_back(UIView::create());
        v.back()->setTag(i);
    }
    // Returns the subviews' tags as one string, front view last. Tags are single digits, so a
    // character stands for a view. The layers are traced back to their views, and a layer that is
    // absent or out of place makes the two strings differ.
    auto order = [&] {
        std::string tags;
        for (auto& sub : parent->subviews()) tags += std::to_string(sub->tag());
        // The layers carry the same order.
        std::string layers;
        for (auto& layer : parent->layer()->sublayers()) {
            for (auto& sub : parent->subviews()) {
                if (sub->layer() == layer)
                    layers += std::to_string(sub->tag());
            }
        }
        EXPECT_EQ(tags, layers);
        return tags;
    };
    parent->addSubview(v[0]);
    parent->addSubview(v[1]);
    parent->addSubview(v[2]);
    parent->insertSubview(v[3], 1);
    EXPECT_EQ(order(), "0312");
    parent->insertSubviewBelowSubview(v[4], v[0]);
    EXPECT_EQ(order(), "40312");
    parent->insertSubviewAboveSubview(v[5], v[3]);
    EXPECT_EQ(order(), "403512");
    parent->bringSubviewToFront(v[4]);
    EXPECT_EQ(order(), "035124");
    parent->sendSubviewToBack(v[2]);
    EXPECT_EQ(order(), "203514");
    // The arguments are positions, not tags: view 2 at index 0 and view 4 at index 5 change
    // places.
    parent->exchangeSubviewAtIndex(0, 5);
    EXPECT_EQ(order(), "403512");
    parent->addSubview(v[4]);  // adding again moves it to the front
    EXPECT_EQ(order(), "035124");
    parent->insertSubviewBelowSubview(v[4], v[0]);  // moves within the same superview
    EXPECT_EQ(order(), "403512");
    v[3]->removeFromSuperview();
    EXPECT_EQ(order(), "40512");
    EXPECT_EQ(v[3]->superview(), nullptr);
    EXPECT_EQ(v[3]->layer()->superlayer(), nullptr);
    // Five subviews are left, so index 9 is out of range. The call throws and leaves the order as
    // it was, which the next check relies on.
    EXPECT_THROW(parent->exchangeSubviewAtIndex(0, 9), NSException);

    // Moving a view to another superview takes it out of the first.
    auto other = UIView::create();
    other->addSubview(v[0]);
    EXPECT_EQ(order(), "4512");
    EXPECT_EQ(v[0]->superview(), other);
    // A view cannot go into itself or its own subtree.
    EXPECT_THROW(v[0]->addSubview(other), NSException);
    EXPECT_THROW(other->addSubview(other), NSException);
}

TEST(UIViewHierarchy, TintIsInheritedUntilAViewSetsItsOwn) {
    auto root = RecordingView::make();
    auto child = RecordingView::make();
    auto grandchild = RecordingView::make();
    root->addSubview(child);
    child->addSubview(grandchild);
    // With no tint set anywhere up the tree, the system blue is used.
    EXPECT_TRUE(grandchild->tintColor()->isEqual(UIColor::systemBlueColor()));
    // Adding the views may already have told it of a tint, so counting starts afresh here.
    grandchild->tintChanges = 0;

    root->setTintColor(UIColor::redColor());
    EXPECT_TRUE(child->tintColor()->isEqual(UIColor::redColor()));
    EXPECT_TRUE(grandchild->tintColor()->isEqual(UIColor::redColor()));
    EXPECT_EQ(grandchild->tintChanges, 1);

    child->setTintColor(UIColor::greenColor());
    root->setTintColor(UIColor::blueColor());
    EXPECT_TRUE(grandchild->tintColor()->isEqual(UIColor::greenColor()));
    // The two changes are the root's red and the child's green. The root's blue stops at the
    // child, which has a tint of its own.
    EXPECT_EQ(grandchild->tintChanges, 2);  // not told of the root's second change
    // Null removes the child's own tint, and the root's current blue shows through to the
    // grandchild.
    child->setTintColor(nullptr);
    EXPECT_TRUE(grandchild->tintColor()->isEqual(UIColor::blueColor()));
}

TEST(UIViewHierarchy, WindowAndSafeAreaFollowTheTree) {
    auto window = TestWindow::make({0, 0, 390, 844}, {47, 0, 34, 0});
    auto full = RecordingView::make({0, 0, 390, 844});
    auto middle = RecordingView::make({0, 100, 390, 600});
    auto bottom = RecordingView::make({0, 800, 390, 44});
    EXPECT_EQ(full->window(), nullptr);
    window->addSubview(full);
    full->addSubview(middle);
    full->addSubview(bottom);
    EXPECT_EQ(middle->window(), window);
    EXPECT_EQ(full->windowMoves, std::vector<bool>{true});
    EXPECT_EQ(full->safeAreaInsets(), UIEdgeInsetsMake(47, 0, 34, 0));
    // This view runs from y = 100 to 700, clear of the top 47 points and of the bottom strip that
    // begins at 844 - 34 = 810.
    EXPECT_EQ(middle->safeAreaInsets(), UIEdgeInsetsZero);
    EXPECT_EQ(bottom->safeAreaInsets(), UIEdgeInsetsMake(0, 0, 34, 0));

    // Moving into the unsafe area changes the insets and tells the view.
    int changes = middle->safeAreaChanges;
    middle->setFrame({0, 20, 390, 600});
    // The view now starts 20 points down, so 47 - 20 = 27 points of it are still covered. Its
    // lower end at 620 stays clear of the bottom strip.
    EXPECT_EQ(middle->safeAreaInsets(), UIEdgeInsetsMake(27, 0, 0, 0));
    EXPECT_EQ(middle->safeAreaChanges, changes + 1);
    middle->setAdditionalSafeAreaInsets({10, 0, 0, 0});
    // The additional inset is added to what the view gets from its position: 27 + 10.
    EXPECT_EQ(middle->safeAreaInsets(), UIEdgeInsetsMake(37, 0, 0, 0));

    full->removeFromSuperview();
    EXPECT_EQ(middle->window(), nullptr);
    EXPECT_EQ(full->windowMoves, (std::vector<bool>{true, false}));
    EXPECT_EQ(full->safeAreaInsets(), UIEdgeInsetsZero);
}

// A change high in the tree reaches a view three levels down, which is told of it: the
// safe area is kept per view and passed down only where something changed.
TEST(UIViewHierarchy, SafeAreaChangesReachDeepDescendants) {
    struct Tree {
        std::shared_ptr<TestWindow> window;
        std::shared_ptr<UIView> outer, inner, lower;
        std::shared_ptr<RecordingView> leaf;
    };
    // One change to a fresh tree, with the insets the leaf must have afterwards.
    struct Case {
        const char* change;
        std::function<void(Tree&)> apply;
        UIEdgeInsets leafInsets;
    };
    const Case cases[] = {
        {"an ancestor moves",
         [](Tree& t) {
             // The centre was at y = 422, so the view and what it holds move down by 20, which
             // leaves 47 - 20 = 27.
             t.outer->setCenter({195, 442});
         },
         {27, 0, 0, 0}},
        {"an ancestor's additional inset changes",
         [](Tree& t) {
             // The ancestor's extra 10 points are passed down to the leaf: 47 + 10 = 57.
             t.outer->setAdditionalSafeAreaInsets({10, 0, 0, 0});
         },
         {57, 0, 0, 0}},
        {"an ancestor moves to a lower parent", [](Tree& t) { t.lower->addSubview(t.inner); }, {7, 0, 0, 0}},
        {"an ancestor scrolls (its bounds origin moves)",
         [](Tree& t) {
             // Raising the bounds origin by 30 shifts the contents up by 30, so the leaf starts
             // above the window's top edge and its inset grows to 47 + 30 = 77.
             t.outer->setBounds({0, 30, 390, 844});
         },
         {77, 0, 0, 0}},
        {"an ancestor is translated",
         [](Tree& t) { t.inner->setTransform(CGAffineTransformMakeTranslation(0, 20)); },
         {27, 0, 0, 0}},
        {"the tree leaves the window", [](Tree& t) { t.outer->removeFromSuperview(); }, UIEdgeInsetsZero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Tree t;
        t.window = TestWindow::make({0, 0, 390, 844}, {47, 0, 34, 0});
        t.outer = UIView::create({0, 0, 390, 844});
        t.inner = UIView::create({0, 0, 390, 844});
        // This parent starts 40 points down, so a subtree moved to its top keeps 47 - 40 = 7.
        t.lower = UIView::create({0, 40, 390, 804});
        t.leaf = RecordingView::make({0, 0, 390, 100});
        t.window->addSubview(t.outer);
        t.window->addSubview(t.lower);
        t.outer->addSubview(t.inner);
        t.inner->addSubview(t.leaf);
        // The leaf starts at the top and is 100 high, so it has the top inset but none at the
        // bottom. The cases change this starting value.
        ASSERT_EQ(t.leaf->safeAreaInsets(), UIEdgeInsetsMake(47, 0, 0, 0));
        int told = t.leaf->safeAreaChanges;
        c.apply(t);
        EXPECT_EQ(t.leaf->safeAreaInsets(), c.leafInsets);
        // One change brings exactly one notification, although the change is made one or more
        // levels above the leaf.
        EXPECT_EQ(t.leaf->safeAreaChanges, told + 1);
    }
}

// A tree built bottom up away from any window gets the window's insets at every level
// when it is put in one.
TEST(UIViewHierarchy, ATreeBuiltBottomUpGetsTheWindowsSafeAreaAllTheWayDown) {
    auto window = TestWindow::make({0, 0, 390, 844}, {47, 0, 34, 0});
    auto deepest = RecordingView::make({0, 0, 390, 844});
    std::shared_ptr<UIView> top = deepest;
    // Each round wraps the tree so far in a new parent of the same size, so the recording view
    // ends up 20 levels below the top.
    for (int level = 0; level < 20; ++level) {
        auto parent = UIView::create({0, 0, 390, 844});
        parent->addSubview(top);
        top = parent;
    }
    EXPECT_EQ(deepest->safeAreaInsets(), UIEdgeInsetsZero);
    window->addSubview(top);
    EXPECT_EQ(deepest->safeAreaInsets(), UIEdgeInsetsMake(47, 0, 34, 0));
    // The count is 1 in total: building the detached tree told the view nothing, and entering the
    // window told it once, with the final insets.
    EXPECT_EQ(deepest->safeAreaChanges, 1);
}

TEST(UIViewLayout, SetNeedsLayoutRunsOnTheNextMainQueueTurnOrAtLayoutIfNeeded) {
    auto root = RecordingView::make({0, 0, 100, 100});
    auto child = RecordingView::make({0, 0, 10, 10});
    root->addSubview(child);
    // Carries out the layouts left over from building the tree, so that the counts taken next are
    // settled.
    NSRunLoop::mainRunLoop().runPending();
    int rootLayouts = root->layouts, childLayouts = child->layouts;

    child->setNeedsLayout();
    child->setNeedsLayout();
    EXPECT_EQ(child->layouts, childLayouts);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_EQ(child->layouts, childLayouts + 1);  // once for both marks
    // A mark on the child does not lay out its parent.
    EXPECT_EQ(root->layouts, rootLayouts);

    child->setFrame({0, 0, 20, 20});  // a new size asks for layout
    // Asking the root lays out the marked child below it without waiting for the run loop. This
    // clears the mark, so the second request does nothing.
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, childLayouts + 2);
    root->layoutIfNeeded();
    EXPECT_EQ(child->layouts, childLayouts + 2);
}

class ExtendedHitArea : public UIView {
public:
    bool pointInside(CGPoint point, const UIEventPtr&) const override {
        // A negative inset enlarges the rectangle, here by 10 points on each side, so touches just
        // outside the bounds count as inside.
        return CGRectContainsPoint(CGRectInset(bounds(), -10, -10), point);
    }
};

TEST(UIViewHitTest, DeepestVisibleInteractiveViewFrontToBack) {
    auto root = UIView::create({0, 0, 300, 300});
    auto back = UIView::create({0, 0, 200, 200});
    auto front = UIView::create({100, 100, 200, 200});
    root->addSubview(back);
    root->addSubview(front);
    // The point lies in both views; the one added last is in front and wins.
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), front);
    EXPECT_EQ(root->hitTest({50, 50}, nullptr), back);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), back);
    front->setHidden(false);
    // An almost transparent view is passed over like a hidden one, although its alpha is above
    // zero.
    front->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), back);
    front->setAlpha(1);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), back);
    // The point is outside the root, so not even the root is returned.
    EXPECT_EQ(root->hitTest({350, 50}, nullptr), nullptr);

    // Transformed subviews are hit where they are drawn; an overridden pointInside counts.
    front->setUserInteractionEnabled(true);
    front->setTransform(CGAffineTransformMakeScale(0.5, 0.5));  // now (150,150)-(250,250)
    EXPECT_EQ(root->hitTest({140, 140}, nullptr), back);
    EXPECT_EQ(root->hitTest({160, 160}, nullptr), front);
    auto extended = std::make_shared<ExtendedHitArea>();
    // The frame covers (20, 20) to (30, 30), and the enlarged area (10, 10) to (40, 40). The point
    // (15, 15) tested below is therefore a hit outside the frame.
    extended->setFrame({20, 20, 10, 10});
    back->addSubview(extended);
    EXPECT_EQ(root->hitTest({15, 15}, nullptr), extended);
}

TEST(UIViewLayout, ConstraintsAreKeptAsRecords) {
    auto view = UIView::create({0, 0, 10, 10});
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto width = view->widthAnchor().constraintEqualToConstant(44);
    auto height = view->heightAnchor().constraintEqualToConstant(44);
    height->setPriority(UILayoutPriorityDefaultHigh);
    EXPECT_FALSE(width->isActive());
    EXPECT_TRUE(view->constraints().empty());
    // Constraints are created inactive, and a view lists them once they are activated.
    NSLayoutConstraint::activateConstraints({width, height});
    EXPECT_EQ(view->constraints().size(), 2u);
    EXPECT_EQ(view->constrainedConstant(NSLayoutAttribute::Width), 44);
    // Changing the constant of an active constraint shows at once in the view's lookup, with no
    // need to activate it again.
    width->setConstant(60);
    EXPECT_EQ(view->constrainedConstant(NSLayoutAttribute::Width), 60);
    EXPECT_EQ(height->priority(), UILayoutPriorityDefaultHigh);
    width->setActive(false);
    // An inactive constraint no longer counts, so there is no width to report, as opposed to a
    // width of 0.
    EXPECT_EQ(view->constrainedConstant(NSLayoutAttribute::Width), std::nullopt);
    EXPECT_EQ(view->frame().size, CGSizeMake(10, 10));  // no solver
}

TEST(UIViewNames, RuntimeClassNameDefaultsToTheClassAndCanStandIn) {
    auto view = UIView::create();
    EXPECT_EQ(view->runtimeClassName(), "UIView");
    // The name is replaced for this one object, and its type stays the same.
    view->setRuntimeClassName("_UINavigationBarContentView");
    EXPECT_EQ(view->runtimeClassName(), "_UINavigationBarContentView");
    EXPECT_EQ(UIScrollView::create()->runtimeClassName(), "UIScrollView");
}

}  // namespace
