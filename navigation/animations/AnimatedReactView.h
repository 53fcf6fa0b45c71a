#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "navigation/animations/BorrowedViewState.h"
#include "navigation/animations/DisplayLinkAnimation.h"
#include "platform/foundation/CreateShared.h"
#include "platform/quartz/CATransform3D.h"
#include "platform/uikit/UIView.h"

class CVXViewLocation;
class NSAttributedString;
class NSTextStorage;
class SharedElementTransitionOptions;
class UIColor;
class UIImageView;
class UILabel;

// The view that travels in the transition's container in place of a shared element,
// starting at the outgoing element's frame in window coordinates. The incoming element
// is hidden meanwhile. An image or text element of the runtime is borrowed: it moves
// into this view, which it fills, so that the real element travels; any other element
// stays where it is and this view travels empty, with the element's geometry and
// background colour. reset() puts everything back as it was.
class AnimatedReactView : public UIView {
public:
    static std::shared_ptr<AnimatedReactView> create(const std::shared_ptr<UIView>& fromElement,
                                                     const std::shared_ptr<UIView>& toElement,
                                                     std::shared_ptr<SharedElementTransitionOptions> options);

    const std::shared_ptr<CVXViewLocation>& location() const { return location_; }
    // The borrowed element; nil when nothing was borrowed, and once it went back.
    const std::shared_ptr<UIView>& reactView() const { return reactView_; }
    const std::shared_ptr<UIView>& toElement() const { return toElement_; }
    const std::shared_ptr<SharedElementTransitionOptions>& transitionOptions() const {
        return transitionOptions_;
    }
    const std::shared_ptr<UIColor>& fromColor() const { return fromColor_; }
    // The incoming element's z-index as the runtime holds it: the order in the container.
    int64_t zIndex() const { return zIndex_; }

    // Own colour and the borrowed element's.
    void setBackgroundColor(std::shared_ptr<UIColor> color) override;
    // Own layer's corner radius and the borrowed element's.
    void setCornerRadius(double radius);
    void layoutSubviews() override;

    // Transitions of its own that the view adds to the pair's (the image kinds').
    virtual std::vector<std::shared_ptr<DisplayLinkAnimation>> extraAnimations() { return {}; }
    // Returns the borrowed element to its superview, at its index, exactly as it was when
    // borrowed (geometry, alpha, background colour, corner radius, autoresizing mask,
    // content mode); shows the incoming element; leaves the container. From then on
    // nothing done to this view reaches the element. Once only: a second call does
    // nothing more.
    virtual void reset();

protected:
    friend struct CreateAccess;
    friend class AnimatedViewFactory;
    AnimatedReactView() = default;
    // Makes a view of kind T and runs its initialiser.
    template <class T>
    static std::shared_ptr<T> makeAnimated(const std::shared_ptr<UIView>& fromElement,
                                           const std::shared_ptr<UIView>& toElement,
                                           std::shared_ptr<SharedElementTransitionOptions> options) {
        auto view = createShared<T>();
        static_cast<AnimatedReactView&>(*view).initElement(fromElement, toElement, std::move(options));
        return view;
    }
    virtual void initElement(const std::shared_ptr<UIView>& fromElement,
                             const std::shared_ptr<UIView>& toElement,
                             std::shared_ptr<SharedElementTransitionOptions> options);
    void hijackReactElement(const std::shared_ptr<UIView>& element);

private:
    std::shared_ptr<CVXViewLocation> location_;
    std::shared_ptr<UIView> reactView_;
    std::shared_ptr<SharedElementTransitionOptions> transitionOptions_;
    std::shared_ptr<UIView> toElement_;
    std::shared_ptr<UIColor> fromColor_;
    int64_t zIndex_ = 0;
    BorrowedViewState original_;
};

// An image element: besides the common travel, the image inside it moves from where the
// outgoing image view draws it to where the incoming one does.
class AnimatedImageView : public AnimatedReactView {
public:
    const std::shared_ptr<UIImageView>& fromImageView() const { return fromImageView_; }
    const std::shared_ptr<UIImageView>& toImageView() const { return toImageView_; }

    // The view itself when it is an image view, else the first one depth first.
    static std::shared_ptr<UIImageView> findImageView(const std::shared_ptr<UIView>& view);

    std::vector<std::shared_ptr<DisplayLinkAnimation>> extraAnimations() override;
    void reset() override;

protected:
    friend struct CreateAccess;
    AnimatedImageView() = default;
    void initElement(const std::shared_ptr<UIView>& fromElement, const std::shared_ptr<UIView>& toElement,
                     std::shared_ptr<SharedElementTransitionOptions> options) override;

private:
    std::shared_ptr<UIImageView> fromImageView_;
    std::shared_ptr<UIImageView> toImageView_;
    BorrowedViewState originalImageView_;
};

// A platform image view: as an image element, but its layout leaves its content alone.
class AnimatedUIImageView : public AnimatedImageView {
public:
    void layoutSubviews() override {}

protected:
    friend struct CreateAccess;
    AnimatedUIImageView() = default;
};

// A text element of the runtime: the borrowed text fills this view, and it draws its
// outgoing text storage, which the text transition recolours and resizes. reset() gives
// the element back its own text.
class AnimatedTextView : public AnimatedReactView {
public:
    const std::shared_ptr<NSTextStorage>& fromTextStorage() const { return fromTextStorage_; }
    const std::shared_ptr<NSTextStorage>& toTextStorage() const { return toTextStorage_; }
    void layoutSubviews() override;
    void reset() override;

protected:
    friend struct CreateAccess;
    AnimatedTextView() = default;
    void initElement(const std::shared_ptr<UIView>& fromElement, const std::shared_ptr<UIView>& toElement,
                     std::shared_ptr<SharedElementTransitionOptions> options) override;

private:
    std::shared_ptr<NSTextStorage> fromTextStorage_;
    std::shared_ptr<NSTextStorage> toTextStorage_;
    std::shared_ptr<UILabel> label_;
    std::shared_ptr<NSAttributedString> originalText_;
};

// Chooses the animated view by the outgoing element's kind: a runtime image, a platform
// image view, a runtime text, or anything else.
class AnimatedViewFactory {
public:
    static std::shared_ptr<AnimatedReactView> createFromElement(
        const std::shared_ptr<UIView>& fromElement, const std::shared_ptr<UIView>& toElement,
        std::shared_ptr<SharedElementTransitionOptions> options);
};
