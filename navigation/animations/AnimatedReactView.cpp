#include "navigation/animations/AnimatedReactView.h"

#include "navigation/Utils/UIImageView+Transition.h"
#include "navigation/animations/CVXViewLocation.h"
#include "navigation/animations/ElementGeometryTransitions.h"
#include "navigation/options/SharedElementTransitionOptions.h"
#include "platform/quartz/CALayer.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/NSTextStorage.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

bool animatedViewBorrowsElement(const std::shared_ptr<UIView>& element) {
    return std::dynamic_pointer_cast<RCTImageComponentView>(element) ||
           std::dynamic_pointer_cast<RCTParagraphComponentView>(element);
}

}  // namespace

std::shared_ptr<AnimatedReactView> AnimatedReactView::create(
    const std::shared_ptr<UIView>& fromElement, const std::shared_ptr<UIView>& toElement,
    std::shared_ptr<SharedElementTransitionOptions> options) {
    return AnimatedReactView::makeAnimated<AnimatedReactView>(fromElement, toElement, std::move(options));
}

void AnimatedReactView::initElement(const std::shared_ptr<UIView>& fromElement,
                                    const std::shared_ptr<UIView>& toElement,
                                    std::shared_ptr<SharedElementTransitionOptions> options) {
    // The location is built while both elements are still in place, and the frame here and the
    // corner radius used when borrowing come from it. Both elements must be non-null.
    location_ = std::make_shared<CVXViewLocation>(fromElement, toElement);
    setFrame(location_->fromFrame);
    transitionOptions_ = std::move(options);
    toElement_ = toElement;
    toElement_->setHidden(true);
    fromColor_ = fromElement->backgroundColor();
    auto component = RCTComponentViewOf(toElement);
    // A destination that is not a component view counts as z-index 0.
    zIndex_ = component ? static_cast<int64_t>(component->zIndex()) : 0;
    if (animatedViewBorrowsElement(fromElement))
        hijackReactElement(fromElement);
}

void AnimatedReactView::hijackReactElement(const std::shared_ptr<UIView>& element) {
    reactView_ = element;
    // The state must be saved before the next lines change the transform, the corner radius and
    // the parent, or reset would restore the altered values.
    original_ = BorrowedViewState(*element);
    element->layer()->setTransform(CATransform3DIdentity);
    element->layer()->setCornerRadius(location_->fromCornerRadius);
    // Adding the element here also takes it out of its former superview.
    addSubview(element);
}

void AnimatedReactView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    UIView::setBackgroundColor(color);
    // The borrowed element lies on top of this view, so a colour set only here could stay hidden
    // behind it.
    if (reactView_)
        reactView_->setBackgroundColor(color);
}

void AnimatedReactView::setCornerRadius(double radius) {
    UIView::setCornerRadius(radius);
    if (reactView_)
        reactView_->setCornerRadius(radius);
}

void AnimatedReactView::layoutSubviews() {
    UIView::layoutSubviews();
    if (!reactView_)
        return;
    CGRect bounds = this->bounds();
    reactView_->setBounds(bounds);
    // The centre is in this view's coordinates: bounds of 80 by 40 put it at (40, 20).
    reactView_->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
}

void AnimatedReactView::reset() {
    // Let go first: what the element's return sets off here must not reach it.
    if (auto element = std::exchange(reactView_, nullptr))
        original_.restore(element);
    // Runs even when nothing was borrowed, since setup hides the destination for every kind of
    // element.
    if (toElement_)
        toElement_->setHidden(false);
    removeFromSuperview();
}

std::shared_ptr<UIImageView> AnimatedImageView::findImageView(const std::shared_ptr<UIView>& view) {
    if (!view)
        return nullptr;
    // The view itself is tested before its subviews, which are then searched depth first.
    if (auto imageView = std::dynamic_pointer_cast<UIImageView>(view))
        return imageView;
    for (const auto& subview : view->subviews()) {
        if (auto found = findImageView(subview))
            return found;
    }
    return nullptr;
}

void AnimatedImageView::initElement(const std::shared_ptr<UIView>& fromElement,
                                    const std::shared_ptr<UIView>& toElement,
                                    std::shared_ptr<SharedElementTransitionOptions> options) {
    // Taken before the element is borrowed: the image view may be the element itself.
    fromImageView_ = findImageView(fromElement);
    if (fromImageView_)
        originalImageView_ = BorrowedViewState(*fromImageView_);
    AnimatedReactView::initElement(fromElement, toElement, std::move(options));
    toImageView_ = findImageView(toElement);
    if (!fromImageView_)
        return;
    fromImageView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

std::vector<std::shared_ptr<DisplayLinkAnimation>> AnimatedImageView::extraAnimations() {
    // Both ends need an image view and the outgoing one needs an image; otherwise there is nothing
    // to animate inside the element.
    if (!fromImageView_ || !toImageView_ || !fromImageView_->image())
        return {};
    const auto& options = *transitionOptions();
    double startDelay = options.startDelay->withDefault(0.0);
    double duration = options.duration->withDefault(ElementBaseTransition::defaultDuration);
    auto fromImage = fromImageView_->image();
    // An incoming image view that has no image yet borrows the outgoing image's size.
    auto toImage = toImageView_->image() ? toImageView_->image() : fromImage;
    // The bounds are resolved while the outgoing view still has its own content mode. Once it is
    // scale-to-fill, the resolver would just answer the current bounds, so the mode is changed
    // only after this list is built.
    std::vector<std::shared_ptr<DisplayLinkAnimation>> animations{
        std::make_shared<BoundsTransition>(
            fromImageView_, Transition::resolveBoundsWithImageSize(*fromImageView_, fromImage->size()),
            Transition::resolveBoundsWithImageSize(*toImageView_, toImage->size()), startDelay, duration,
            options.interpolator),
        std::make_shared<CenterTransition>(fromImageView_, fromImageView_->center(), toImageView_->center(),
                                           startDelay, duration, options.interpolator)};
    // From here on the image stretches with the animated bounds, which already carry the right
    // proportions.
    fromImageView_->setContentMode(UIViewContentMode::ScaleToFill);
    return animations;
}

void AnimatedImageView::reset() {
    AnimatedReactView::reset();
    // The image view is the element itself or lies inside it: it never changed places.
    if (fromImageView_)
        originalImageView_.restoreLooks(*fromImageView_);
}

void AnimatedTextView::initElement(const std::shared_ptr<UIView>& fromElement,
                                   const std::shared_ptr<UIView>& toElement,
                                   std::shared_ptr<SharedElementTransitionOptions> options) {
    // The base runs first because it sets the borrowed view that the label is taken from below.
    AnimatedReactView::initElement(fromElement, toElement, std::move(options));
    auto textOf = [](const std::shared_ptr<UIView>& element) {
        auto storage = std::make_shared<NSTextStorage>();
        auto label = std::dynamic_pointer_cast<UILabel>(element);
        // An element that is no label, or has no text, yields an empty storage rather than null.
        if (auto text = label ? label->attributedText() : nullptr)
            storage->setAttributedString(*text);
        return storage;
    };
    fromTextStorage_ = textOf(fromElement);
    toTextStorage_ = textOf(toElement);
    label_ = std::dynamic_pointer_cast<UILabel>(reactView());
    originalText_ = label_ ? label_->attributedText() : nullptr;
    // The borrowed text shows what its storage holds after each edit, while it is borrowed.
    std::weak_ptr<UILabel> label = label_;
    // Set after the storage was filled, so the first fill does not write to the label. The weak
    // reference keeps the storage from holding the label alive.
    fromTextStorage_->setProcessEditingHandler([label](NSTextStorage& storage) {
        if (auto shown = label.lock())
            shown->setAttributedText(storage.copy());
    });
}

void AnimatedTextView::reset() {
    AnimatedReactView::reset();
    // The handler goes before the original text returns, so a late edit of the storage cannot
    // overwrite it.
    fromTextStorage_->setProcessEditingHandler(nullptr);
    // Clearing the label means a second reset leaves its text alone.
    if (auto label = std::exchange(label_, nullptr))
        label->setAttributedText(originalText_);
}

void AnimatedTextView::layoutSubviews() {
    AnimatedReactView::layoutSubviews();
    if (reactView())
        reactView()->setFrame(bounds());
}

std::shared_ptr<AnimatedReactView> AnimatedViewFactory::createFromElement(
    const std::shared_ptr<UIView>& fromElement, const std::shared_ptr<UIView>& toElement,
    std::shared_ptr<SharedElementTransitionOptions> options) {
    // The order decides the variant: an image component that is also a UIImageView must be caught
    // by the first test. Elements matching none of the three get the plain base view.
    if (std::dynamic_pointer_cast<RCTImageComponentView>(fromElement))
        return AnimatedReactView::makeAnimated<AnimatedImageView>(fromElement, toElement, std::move(options));
    if (std::dynamic_pointer_cast<UIImageView>(fromElement))
        return AnimatedReactView::makeAnimated<AnimatedUIImageView>(fromElement, toElement,
                                                                    std::move(options));
    if (std::dynamic_pointer_cast<RCTParagraphComponentView>(fromElement))
        return AnimatedReactView::makeAnimated<AnimatedTextView>(fromElement, toElement, std::move(options));
    return AnimatedReactView::makeAnimated<AnimatedReactView>(fromElement, toElement, std::move(options));
}
