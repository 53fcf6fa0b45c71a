#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIView.h"

struct RCTViewNode;

// What every view mounted for a tree node exposes besides its tag (UIView::tag): the
// node's nativeID and z-index, and the props it was made with.
class RCTComponentViewProtocol {
public:
    virtual ~RCTComponentViewProtocol() = default;

    const std::optional<std::string>& nativeID() const { return nativeID_; }
    double zIndex() const { return zIndex_; }
    const ScriptValue& props() const { return props_; }
    const std::string& componentType() const { return componentType_; }

    // Applies a node's props; overrides call the base first.
    virtual void updateProps(const RCTViewNode& node);
    // After the frame was set from the laid-out node (scroll views take their content size).
    virtual void updateLayout(const RCTViewNode& node) {}

    // Local data: a height the native view hands its own layout node, which the layout
    // takes over the node's style and content (not over a surface's exact height). A
    // change lays the view's surface out again on the next main-queue turn. Main thread.
    std::optional<CGFloat> localDataHeight() const { return localDataHeight_; }
    void setLocalDataHeight(std::optional<CGFloat> height);
    // Set on a surface's root view: lays the surface out again.
    void setLayoutInvalidationHandler(std::function<void()> handler) {
        layoutInvalidationHandler_ = std::move(handler);
    }

private:
    std::optional<CGFloat> localDataHeight_;
    std::function<void()> layoutInvalidationHandler_;
    std::optional<std::string> nativeID_;
    double zIndex_ = 0;
    ScriptValue props_ = ScriptValue::object();
    std::string componentType_;
};

// The view of "view" nodes and of a surface's root. Its prop "pointerEvents" says which
// touches it takes: "auto" (the default) as any view, "none" none (nor do its subviews),
// "box-none" only those its subviews take, "box-only" all of them itself.
class RCTViewComponentView : public UIView, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTViewComponentView> create();
    std::string dumpDetails() const override;
    void updateProps(const RCTViewNode& node) override;
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override;

protected:
    friend struct CreateAccess;
    RCTViewComponentView() = default;

private:
    std::string pointerEvents_ = "auto";
};

// "text": the text in the style's font ("fontSize", "fontWeight", "fontFamily",
// "fontStyle"), colour ("color") and alignment ("textAlign"), over as many lines as it needs
// (props "numberOfLines" caps them).
class RCTParagraphComponentView : public UILabel, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTParagraphComponentView> create();
    void updateProps(const RCTViewNode& node) override;

protected:
    friend struct CreateAccess;
    RCTParagraphComponentView() = default;
};

// "image": the image of props "source" (RCTConvert::UIImage), scaled to fit ("resizeMode":
// "cover", "contain", "stretch", "center").
class RCTImageComponentView : public UIImageView, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTImageComponentView> create();
    void updateProps(const RCTViewNode& node) override;

protected:
    friend struct CreateAccess;
    RCTImageComponentView() = default;
};

// "scrollView": scrolls its children; the content size follows them.
class RCTScrollViewComponentView : public UIScrollView, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTScrollViewComponentView> create();
    void updateLayout(const RCTViewNode& node) override;

protected:
    friend struct CreateAccess;
    RCTScrollViewComponentView() = default;
};

// "button": a button titled with props "text", in the style's font and colour.
class RCTButtonComponentView : public UIButton, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTButtonComponentView> create();
    void updateProps(const RCTViewNode& node) override;

protected:
    friend struct CreateAccess;
    RCTButtonComponentView() = default;
};

// "textInput": a text input whose editing view is its backing input, a UITextField, or a
// UITextView with props "multiline"; props "value" is the text.
class RCTTextInputComponentView : public UIView, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTTextInputComponentView> create();
    void updateProps(const RCTViewNode& node) override;
    // The view that takes the keyboard focus.
    std::shared_ptr<UIView> backedTextInputView() const { return backedTextInputView_; }
    // The scripts' focus request: the backing input becomes first responder.
    void focus();
    void layoutSubviews() override;

protected:
    friend struct CreateAccess;
    RCTTextInputComponentView() = default;

private:
    std::shared_ptr<UIView> backedTextInputView_;
};

// The renderer's component for a view made by an old-style view manager: it hosts that view
// as its first subview.
class RCTLegacyViewManagerInteropComponentView : public UIView, public RCTComponentViewProtocol {
public:
    static std::shared_ptr<RCTLegacyViewManagerInteropComponentView> create();

    // The hit test of the class, for all its instances (and those of subclasses that keep
    // it): code that would replace the class's method at run time replaces this one, holding
    // on to the one it replaced. It starts as the standard hit test; none puts that back.
    // Main thread.
    using HitTestImplementation = std::function<std::shared_ptr<UIView>(
        RCTLegacyViewManagerInteropComponentView& view, CGPoint point, const UIEventPtr& event)>;
    static HitTestImplementation hitTestImplementation();
    static void setHitTestImplementation(HitTestImplementation implementation);

    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override;

protected:
    friend struct CreateAccess;
    RCTLegacyViewManagerInteropComponentView() = default;
};

// The component-view interface of a mounted view, if it has one.
RCTComponentViewProtocol* RCTComponentViewOf(const std::shared_ptr<UIView>& view);
