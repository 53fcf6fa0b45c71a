/*
 * Turns nodes of the view tree into native views: each component view reads the node's props and
 * style in updateProps() and sets the matching properties of its UIKit class. Overrides of
 * updateProps() call the shared one first, which records the node's identity and applies what the
 * types have in common. Layout takes a separate way, through updateLayout() and layoutSubviews(),
 * and a view whose own height changes asks an ancestor for a new layout. Touches go through
 * hitTest(), which the plain view filters by a prop and the interop view hands to a replaceable
 * function.
 */
#include "platform/runtime/RCTComponentViews.h"

#include <map>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTViewTree.h"
#include "platform/uikit/UIColor.h"

void RCTComponentViewProtocol::updateProps(const RCTViewNode& node) {
    nativeID_ = node.nativeID;
    zIndex_ = node.zIndex();
    props_ = node.props;
    componentType_ = node.typeName;
    // The protocol is a mix-in and not a UIView itself, so the cast goes across to the view that
    // the same object also is. An object that is no view keeps the recorded values and skips the
    // rest.
    auto* view = dynamic_cast<UIView*>(this);
    if (!view)
        return;
    const auto* background = script::valueForKey(node.style, "backgroundColor");
    // A style without a background colour clears the one an earlier update set.
    view->setBackgroundColor(background ? RCTConvert::UIColor(*background) : nullptr);
    if (auto opacity = script::numberForKey(node.style, "opacity"))
        view->setAlpha(*opacity);
    if (auto testID = script::stringForKey(node.props, "testID"))
        view->setAccessibilityIdentifier(*testID);
}

void RCTComponentViewProtocol::setLocalDataHeight(std::optional<CGFloat> height) {
    // Stops a view that reports the same height again from asking for another layout. Two empty
    // heights count as equal too, while going from 20 to empty is a change.
    if (localDataHeight_ == height)
        return;
    localDataHeight_ = height;
    auto* view = dynamic_cast<UIView*>(this);
    if (!view)
        return;
    // The surface that holds the view is found through its root view, the first one up
    // the tree that can lay it out.
    for (auto ancestor = view->superview(); ancestor; ancestor = ancestor->superview()) {
        auto* component = RCTComponentViewOf(ancestor);
        // Component views without a handler are passed over, as are plain views. If no ancestor
        // has one, for example because the view is not in a tree yet, the height is only stored.
        if (!component || !component->layoutInvalidationHandler_)
            continue;
        // Queued rather than called, so the layout does not start in the middle of the update that
        // reported the height.
        dispatch_async(dispatch_get_main_queue(), component->layoutInvalidationHandler_);
        return;
    }
}

std::shared_ptr<RCTViewComponentView> RCTViewComponentView::create() {
    return createShared<RCTViewComponentView>();
}

std::string RCTViewComponentView::dumpDetails() const {
    return nativeID() ? "nativeID=" + *nativeID() : std::string();
}

void RCTViewComponentView::updateProps(const RCTViewNode& node) {
    RCTComponentViewProtocol::updateProps(node);
    // A missing prop gives "auto", so removing pointerEvents from a node also undoes an earlier
    // "none".
    pointerEvents_ = script::stringForKey(node.props, "pointerEvents").value_or("auto");
}

// Filters the standard search by pointerEvents. With a button inside this view, a touch on the
// button finds the button under "auto" and "box-none", this view under "box-only" and nothing
// under "none". A touch beside the button finds this view under "auto" and "box-only" but nothing
// under "box-none", so views behind can receive it.
std::shared_ptr<UIView> RCTViewComponentView::hitTest(CGPoint point, const UIEventPtr& event) {
    if (pointerEvents_ == "none")
        return nullptr;
    auto hit = UIView::hitTest(point, event);
    if (pointerEvents_ == "box-none" && hit.get() == this)
        return nullptr;
    if (pointerEvents_ == "box-only" && hit)
        return self<UIView>();
    return hit;
}

namespace {

std::shared_ptr<UIColor> colorForKey(const ScriptValue& style, const char* key) {
    const auto* value = script::valueForKey(style, key);
    return value ? RCTConvert::UIColor(*value) : nullptr;
}

}  // namespace

std::shared_ptr<RCTParagraphComponentView> RCTParagraphComponentView::create() {
    auto view = createShared<RCTParagraphComponentView>();
    view->setFont(nullptr);
    view->setTextColor(nullptr);
    // UIKit's hit testing skips views with interaction turned off, so a touch on the text goes to
    // the view that contains it.
    view->setUserInteractionEnabled(false);
    // In UIKit 0 means no limit on the lines.
    view->setNumberOfLines(0);
    return view;
}

void RCTParagraphComponentView::updateProps(const RCTViewNode& node) {
    RCTComponentViewProtocol::updateProps(node);
    setText(node.text);
    setFont(RCTFontForStyle(node.style));
    setTextColor(colorForKey(node.style, "color"));
    if (auto lines = script::integerFromValue<int>(node.props.value("numberOfLines", ScriptValue())))
        setNumberOfLines(*lines);
    static const std::map<std::string, long long> alignments = {
        {"auto", static_cast<long long>(NSTextAlignment::Natural)},
        {"left", static_cast<long long>(NSTextAlignment::Left)},
        {"center", static_cast<long long>(NSTextAlignment::Center)},
        {"right", static_cast<long long>(NSTextAlignment::Right)},
        {"justify", static_cast<long long>(NSTextAlignment::Justified)},
    };
    // Without a textAlign a null value is passed on, along with natural alignment as the fallback.
    const auto* align = script::valueForKey(node.style, "textAlign");
    setTextAlignment(static_cast<NSTextAlignment>(
        RCTConvert::enumValue("textAlign", alignments, static_cast<long long>(NSTextAlignment::Natural),
                              align ? *align : ScriptValue())));
}

std::shared_ptr<RCTImageComponentView> RCTImageComponentView::create() {
    auto view = createShared<RCTImageComponentView>();
    view->setUserInteractionEnabled(false);
    view->setContentMode(UIViewContentMode::ScaleAspectFill);
    return view;
}

void RCTImageComponentView::updateProps(const RCTViewNode& node) {
    RCTComponentViewProtocol::updateProps(node);
    const auto* source = script::valueForKey(node.props, "source");
    // A node without a source clears the picture, so a view that is updated again does not keep
    // the old one.
    setImage(source ? RCTConvert::UIImage(*source) : nullptr);
    static const std::map<std::string, long long> modes = {
        {"cover", static_cast<long long>(UIViewContentMode::ScaleAspectFill)},
        {"contain", static_cast<long long>(UIViewContentMode::ScaleAspectFit)},
        {"stretch", static_cast<long long>(UIViewContentMode::ScaleToFill)},
        {"center", static_cast<long long>(UIViewContentMode::Center)},
    };
    const auto* mode = script::valueForKey(node.props, "resizeMode");
    // ScaleAspectFill is the fallback here and also what create() sets, so the mode is the same
    // before and after an update without a resizeMode.
    setContentMode(static_cast<UIViewContentMode>(
        RCTConvert::enumValue("resizeMode", modes, static_cast<long long>(UIViewContentMode::ScaleAspectFill),
                              mode ? *mode : ScriptValue())));
}

std::shared_ptr<RCTScrollViewComponentView> RCTScrollViewComponentView::create() {
    auto view = createShared<RCTScrollViewComponentView>();
    view->setClipsToBounds(true);
    return view;
}

void RCTScrollViewComponentView::updateLayout(const RCTViewNode& node) {
    // The scrollable area comes from the computed layout and not from the props, so it is set here
    // and not in updateProps().
    setContentSize(node.contentSize);
}

std::shared_ptr<RCTButtonComponentView> RCTButtonComponentView::create() {
    return createShared<RCTButtonComponentView>();
}

void RCTButtonComponentView::updateProps(const RCTViewNode& node) {
    RCTComponentViewProtocol::updateProps(node);
    // UIKit uses the title and colour of the normal state for states that have none of their own,
    // so setting this one is enough.
    setTitle(node.text, UIControlStateNormal);
    setTitleColor(colorForKey(node.style, "color"), UIControlStateNormal);
    titleLabel()->setFont(RCTFontForStyle(node.style));
}

std::shared_ptr<RCTTextInputComponentView> RCTTextInputComponentView::create() {
    return createShared<RCTTextInputComponentView>();
}

// Keeps one native input inside this view and replaces it when multiline changes, since one line
// needs a UITextField and several need a UITextView. The text is set after the exchange, so a new
// input shows the node's value at once.
void RCTTextInputComponentView::updateProps(const RCTViewNode& node) {
    RCTComponentViewProtocol::updateProps(node);
    bool multiline = RCTConvert::BOOL(node.props.value("multiline", ScriptValue())).value_or(false);
    bool isTextView = std::dynamic_pointer_cast<UITextView>(backedTextInputView_) != nullptr;
    // Both tests are needed: before the first update isTextView is false, which equals multiline
    // for a one-line input, and without the null test no field would be made. Later only a change
    // of multiline replaces the input, so ordinary updates keep the existing one with its focus.
    if (!backedTextInputView_ || multiline != isTextView) {
        if (backedTextInputView_)
            backedTextInputView_->removeFromSuperview();
        // Both branches are cast to UIView because a conditional expression needs one common type.
        backedTextInputView_ = multiline ? std::shared_ptr<UIView>(UITextView::create(bounds()))
                                         : std::shared_ptr<UIView>(UITextField::create(bounds()));
        addSubview(backedTextInputView_);
    }
    std::string value = script::stringForKey(node.props, "value").value_or("");
    if (auto field = std::dynamic_pointer_cast<UITextField>(backedTextInputView_))
        field->setText(value);
    else if (auto textView = std::dynamic_pointer_cast<UITextView>(backedTextInputView_))
        textView->setText(value);
}

void RCTTextInputComponentView::focus() {
    // The input is made by the first updateProps(), so a focus request before that does nothing.
    if (backedTextInputView_)
        backedTextInputView_->becomeFirstResponder();
}

void RCTTextInputComponentView::layoutSubviews() {
    // The input fills the component view. It was made with the bounds of that moment and has to
    // follow each later size.
    if (backedTextInputView_)
        backedTextInputView_->setFrame(bounds());
}

namespace {

RCTLegacyViewManagerInteropComponentView::HitTestImplementation standardInteropHitTest() {
    return [](RCTLegacyViewManagerInteropComponentView& view, CGPoint point, const UIEventPtr& event) {
        // The qualified name calls UIView's own search directly. A plain hitTest() call would go
        // to the override, which runs the function in the slot again, without end.
        return view.UIView::hitTest(point, event);
    };
}

// One slot serves all interop views. It starts with the standard search and the setter never
// leaves it empty, so hitTest() can call its content without a check.
RCTLegacyViewManagerInteropComponentView::HitTestImplementation& interopHitTestSlot() {
    static auto* slot =
        new RCTLegacyViewManagerInteropComponentView::HitTestImplementation(standardInteropHitTest());
    return *slot;
}

}  // namespace

std::shared_ptr<RCTLegacyViewManagerInteropComponentView> RCTLegacyViewManagerInteropComponentView::create() {
    return createShared<RCTLegacyViewManagerInteropComponentView>();
}

RCTLegacyViewManagerInteropComponentView::HitTestImplementation
RCTLegacyViewManagerInteropComponentView::hitTestImplementation() {
    NSAssertMainThread();
    return interopHitTestSlot();
}

void RCTLegacyViewManagerInteropComponentView::setHitTestImplementation(
    HitTestImplementation implementation) {
    // The slot has no lock; reading, replacing and running it are all tied to the main thread
    // instead.
    NSAssertMainThread();
    // An empty function restores the standard search, so a caller can undo its replacement without
    // having kept the old one.
    interopHitTestSlot() = implementation ? std::move(implementation) : standardInteropHitTest();
}

std::shared_ptr<UIView> RCTLegacyViewManagerInteropComponentView::hitTest(CGPoint point,
                                                                          const UIEventPtr& event) {
    NSAssertMainThread();
    // A copy: the implementation may replace the slot while it runs.
    auto implementation = interopHitTestSlot();
    return implementation(*this, point, event);
}

// Answers nil for a null view and for a view that is no component view. The pointer does not own
// the view, so the caller has to keep the view alive while using it.
RCTComponentViewProtocol* RCTComponentViewOf(const std::shared_ptr<UIView>& view) {
    return dynamic_cast<RCTComponentViewProtocol*>(view.get());
}
