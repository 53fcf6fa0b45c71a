/*
 * Turns title and subtitle options into measured labels inside one title view. setup creates the
 * container first, because setupTitle and setupSubtitle read its frame and add their labels to it.
 * Then centerTitleView narrows the container to the wider label, and the result goes to the
 * screen's navigation item. Colour changes made afterwards pass through the title view to the
 * labels.
 */
#include "navigation/topbar/CVXTitleViewHelper.h"

#include <algorithm>

#include "navigation/options/CVXSubtitleOptions.h"
#include "navigation/options/CVXTitleOptions.h"
#include "navigation/topbar/CVXFontAttributesCreator.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"

namespace {

// One template serves both option types, as it needs only the font and colour fields they share.
template <class Options>
NSStringAttributes labelAttributes(const Options& options, double defaultFontSize) {
    return CVXFontAttributesCreator::createWithFontFamily(
        options.fontFamily->withDefault(std::optional<std::string>()),
        options.fontSize->withDefault(std::optional<double>(defaultFontSize)),
        options.fontWeight->withDefault(std::optional<std::string>()), options.color->withDefault(nullptr),
        true);
}

// Sets the text, takes the measured size at the label's origin, then sizes to fit.
template <class Options>
void fillLabel(const UILabelPtr& label, const std::string& text, const Options& options,
               double defaultFontSize) {
    auto attributed = std::make_shared<NSAttributedString>(text, labelAttributes(options, defaultFontSize));
    label->setAttributedText(attributed);
    CGRect frame = label->frame();
    // Only the origin of the frame the label was created with survives; its size is replaced by
    // that of the text.
    frame.size = attributed->size();
    label->setFrame(frame);
    label->sizeToFit();
    if (options.color->hasValue())
        label->setTextColor(options.color->get());
}

// Gives the zero rectangle when there is no screen or it is outside a navigation controller.
CGRect navigationBarBounds(const UIViewControllerPtr& vc) {
    auto nav = vc ? vc->navigationController() : nullptr;
    return nav ? nav->navigationBar()->bounds() : CGRectZero;
}

}  // namespace

// The screen is held weakly, so the helper does not keep it alive.
CVXTitleViewHelper::CVXTitleViewHelper(std::shared_ptr<const CVXTitleOptions> titleOptions,
                                       std::shared_ptr<const CVXSubtitleOptions> subtitleOptions,
                                       std::shared_ptr<Text> parentTestID,
                                       const UIViewControllerPtr& viewController)
    : titleOptions_(std::move(titleOptions)),
      subtitleOptions_(std::move(subtitleOptions)),
      parentTestID_(std::move(parentTestID)),
      viewController_(viewController) {}

std::optional<std::string> CVXTitleViewHelper::title() const {
    return titleOptions_ ? titleOptions_->text->withDefault(std::optional<std::string>()) : std::nullopt;
}

std::optional<std::string> CVXTitleViewHelper::subtitle() const {
    return subtitleOptions_ ? subtitleOptions_->text->withDefault(std::optional<std::string>())
                            : std::nullopt;
}

std::optional<std::string> CVXTitleViewHelper::accessibilityIdentifier(const char* suffix) const {
    // Without a parent test ID the labels get no identifier, rather than a bare suffix. A parent
    // ID of "bar" gives "bar.title" and "bar.subtitle".
    if (!parentTestID_ || !parentTestID_->hasValue())
        return std::nullopt;
    std::string testID = parentTestID_->get();
    if (testID.empty())
        return std::nullopt;
    return testID + suffix;
}

void CVXTitleViewHelper::setup() {
    // If the screen is already gone, the title view is still built, over zero bounds, but is not
    // installed anywhere.
    auto vc = viewController_.lock();
    const CGRect barBounds = navigationBarBounds(vc);

    titleView_ = CVXTitleView::create(barBounds);
    titleView_->setBackgroundColor(UIColor::clearColor());
    titleView_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleWidth |
                                    UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleHeight);
    titleView_->setClipsToBounds(true);

    if (subtitle())
        titleView_->setSubtitleLabel(setupSubtitle());
    if (title())
        titleView_->setTitleLabel(setupTitle());

    // Must follow the label setup, since the container's width comes from the measured labels.
    centerTitleView(barBounds, titleView_->titleLabel(), titleView_->subtitleLabel());
    if (vc)
        vc->navigationItem()->setTitleView(titleView_);
}

void CVXTitleViewHelper::centerTitleView(CGRect navigationBarBounds, const UILabelPtr& titleLabel,
                                         const UILabelPtr& subtitleLabel) {
    const CGFloat titleWidth = titleLabel ? titleLabel->frame().size.width : 0;
    const CGFloat subtitleWidth = subtitleLabel ? subtitleLabel->frame().size.width : 0;
    // Labels 120 and 80 wide give a container of 120, and both are then stretched to 120. A
    // missing label counts as 0.
    const CGFloat width = titleWidth > subtitleWidth ? titleWidth : subtitleWidth;
    titleView_->setFrame(CGRectMake(navigationBarBounds.origin.x, navigationBarBounds.origin.y, width,
                                    navigationBarBounds.size.height));
    const CGFloat viewWidth = titleView_->frame().size.width;
    for (const auto& subview : titleView_->subviews()) {
        CGRect frame = subview->frame();
        // Only x and width change here; the vertical position chosen during label setup is kept.
        subview->setFrame(CGRectMake(0, frame.origin.y, viewWidth, frame.size.height));
    }
}

// Call only when title() has a value and the title view exists, as both are dereferenced
// unchecked.
UILabelPtr CVXTitleViewHelper::setupTitle() {
    const CGRect frame = titleView_->frame();
    const bool withSubtitle = subtitle().has_value();
    auto label = UILabel::create(CGRectMake(frame.origin.x, frame.origin.y, frame.size.width,
                                            withSubtitle ? frame.size.height / 2 : frame.size.height));
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    fillLabel(label, *title(), *titleOptions_, kDefaultTitleFontSize);
    // A title on its own is centred on the bar. centerTitleView later resets its x but keeps this
    // y, which is 12 for a 20-point label in a 44-point bar.
    if (!withSubtitle)
        label->setCenter(titleView_->center());
    if (auto identifier = accessibilityIdentifier(".title"))
        label->setAccessibilityIdentifier(*identifier);
    titleView_->addSubview(label);
    return label;
}

// Has the same preconditions as setupTitle, but for the subtitle's text and options.
UILabelPtr CVXTitleViewHelper::setupSubtitle() {
    const CGRect frame = titleView_->frame();
    auto label = UILabel::create(
        CGRectMake(frame.origin.x, frame.size.height / 2, frame.size.width, frame.size.height / 2));
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    fillLabel(label, *subtitle(), *subtitleOptions_, kDefaultSubtitleFontSize);
    // The label ends up as wide as the container, so a subtitle shorter than the title needs
    // centred text to sit under its middle.
    label->setTextAlignment(NSTextAlignment::Center);
    if (auto identifier = accessibilityIdentifier(".subtitle"))
        label->setAccessibilityIdentifier(*identifier);
    titleView_->addSubview(label);
    return label;
}

// Does nothing before setup, and the colour is not remembered for later.
void CVXTitleViewHelper::setTitleColor(const UIColorPtr& color) {
    if (titleView_)
        titleView_->setTitleColor(color);
}

void CVXTitleViewHelper::setSubtitleColor(const UIColorPtr& color) {
    if (titleView_)
        titleView_->setSubtitleColor(color);
}
