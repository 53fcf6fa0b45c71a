#pragma once

#include <memory>
#include <optional>
#include <string>

#include "navigation/topbar/CVXTitleView.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXTitleOptions;
class CVXSubtitleOptions;
class Text;

// Builds a screen's title view with a title and a subtitle (from the top bar's options)
// and installs it as the screen's navigation-item title view. The labels are measured
// with the real metrics of their fonts.
class CVXTitleViewHelper : public NSObject {
public:
    CVXTitleViewHelper(std::shared_ptr<const CVXTitleOptions> titleOptions,
                       std::shared_ptr<const CVXSubtitleOptions> subtitleOptions,
                       std::shared_ptr<Text> parentTestID, const UIViewControllerPtr& viewController);

    static constexpr double kDefaultTitleFontSize = 16;
    static constexpr double kDefaultSubtitleFontSize = 12;

    std::optional<std::string> title() const;
    std::optional<std::string> subtitle() const;

    // Makes the title view over the bounds of the screen's navigation bar, with a label
    // for each of the title and the subtitle that has text, and sets it as the screen's
    // title view.
    void setup();
    // Frames the title view (bar origin, the wider label's width, bar height) and lets
    // every label span its width.
    void centerTitleView(CGRect navigationBarBounds, const UILabelPtr& titleLabel,
                         const UILabelPtr& subtitleLabel);
    UILabelPtr setupTitle();
    UILabelPtr setupSubtitle();

    void setTitleColor(const UIColorPtr& color);
    void setSubtitleColor(const UIColorPtr& color);

    const std::shared_ptr<CVXTitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<const CVXTitleOptions>& titleOptions() const { return titleOptions_; }
    void setTitleOptions(std::shared_ptr<const CVXTitleOptions> options) {
        titleOptions_ = std::move(options);
    }
    const std::shared_ptr<const CVXSubtitleOptions>& subtitleOptions() const { return subtitleOptions_; }
    void setSubtitleOptions(std::shared_ptr<const CVXSubtitleOptions> options) {
        subtitleOptions_ = std::move(options);
    }

private:
    std::optional<std::string> accessibilityIdentifier(const char* suffix) const;

    std::shared_ptr<const CVXTitleOptions> titleOptions_;
    std::shared_ptr<const CVXSubtitleOptions> subtitleOptions_;
    std::shared_ptr<Text> parentTestID_;
    std::weak_ptr<UIViewController> viewController_;
    std::shared_ptr<CVXTitleView> titleView_;
};
