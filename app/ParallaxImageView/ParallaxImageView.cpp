/*
 * Moves and fades an image as a neighbouring scroll view scrolls. Entering a window finds that
 * scroll view and observes its geometry; each change of its bounds then turns the current content
 * offset into a new transform and alpha. The distance those are measured against comes from
 * setFrame, so a layout has to give the view a size before the movement is graded. The manager
 * creates the views and feeds script props into the setters.
 */
#include "app/ParallaxImageView/ParallaxImageView.h"

#include <cmath>

#include "platform/quartz/CGAffineTransform.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIScrollView.h"

std::shared_ptr<ParallaxImageView> ParallaxImageView::create() {
    return createShared<ParallaxImageView>();
}

ParallaxImageView::~ParallaxImageView() {
    // The observer's callback captures a raw this, so it must be gone before the object is.
    if (scrollView_)
        scrollView_->removeGeometryObserver(this);
}

void ParallaxImageView::setFrame(CGRect frame) {
    CGSize oldSize = bounds().size;
    UIImageView::setFrame(frame);
    // A height of 200 with the default 0.345 gives a distance of 69 points. A percent set later
    // counts from the next change of size.
    if (bounds().size != oldSize)
        maxParallaxMove_ = static_cast<float>(bounds().size.height) * maxParallaxMovePercent_;
}

void ParallaxImageView::didMoveToWindow() {
    UIImageView::didMoveToWindow();
    auto superview = this->superview();
    // Leaving a window also lands here, with no window. Testing scrollView_ prevents a second
    // observer on re-entry; if no sibling matched, the next entry searches again.
    if (!window() || scrollView_ || !superview)
        return;
    for (const auto& sibling : superview->subviews()) {
        auto scrollView = std::dynamic_pointer_cast<RCTScrollViewComponentView>(sibling);
        if (!scrollView)
            continue;
        // The runtime's scroll view scrolls by itself: it is its own inner scroll view.
        scrollView_ = scrollView;
        scrollView_->addGeometryObserver(this, [this](const std::string& keyPath) {
            if (keyPath == "bounds")
                scrollViewDidChangeContentOffset();
        });
        return;
    }
}

void ParallaxImageView::scrollViewDidChangeContentOffset() {
    float p = static_cast<float>(scrollView_->contentOffset().y) / maxParallaxMove_;
    // No distance to move over (0 / 0, or a pull over none) is a full move.
    p = std::isfinite(p) ? std::fmin(p, 1.0f) : 1.0f;
    float translationY;
    float scale = 1;
    float alpha = 1;
    // With a distance of 69, speed 0.45 and height 200: offset 34.5 gives p = 0.5, a shift of
    // about -15.5 and alpha 0.5; offset -34.5 gives p = -0.5, a shift of 45 and scale 1.5.
    if (p >= 0) {
        translationY = -p * maxParallaxMove_ * parallaxSpeed_;
        alpha = 1 - p;
    } else {
        float pull = std::fabs(p);
        translationY = static_cast<float>(bounds().size.height) * pull * parallaxSpeed_;
        scale = 1 + pull;
    }
    // Scaling the translation matrix this way leaves its offset unscaled, so the shift stays in
    // the points computed above.
    setTransform(CGAffineTransformScale(CGAffineTransformMakeTranslation(0, translationY), scale, scale));
    setAlpha(alpha);
}

void ParallaxImageViewManager::registerModule() {
    RCTRegisterViewManager<ParallaxImageViewManager>(kName);
}

std::shared_ptr<UIView> ParallaxImageViewManager::view() {
    return ParallaxImageView::create();
}

void ParallaxImageViewManager::setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) {
    auto parallax = std::dynamic_pointer_cast<ParallaxImageView>(view);
    // A prop that is absent keeps the view's current value.
    if (!parallax || !props.is_object())
        return;
    if (props.contains("source"))
        parallax->setImage(RCTConvert::UIImage(props["source"]));
    if (props.contains("maxParallxMovePercent"))
        parallax->setMaxParallaxMovePercent(
            static_cast<float>(RCTConvert::CGFloatValue(props["maxParallxMovePercent"])));
    if (props.contains("parallaxSpeed"))
        parallax->setParallaxSpeed(static_cast<float>(RCTConvert::CGFloatValue(props["parallaxSpeed"])));
}
