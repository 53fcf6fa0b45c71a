#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

// Weights on the platform's scale, -1 (lightest) to 1 (heaviest).
using UIFontWeight = CGFloat;
inline constexpr UIFontWeight UIFontWeightUltraLight = -0.8;
inline constexpr UIFontWeight UIFontWeightThin = -0.6;
inline constexpr UIFontWeight UIFontWeightLight = -0.4;
inline constexpr UIFontWeight UIFontWeightRegular = 0;
inline constexpr UIFontWeight UIFontWeightMedium = 0.23;
inline constexpr UIFontWeight UIFontWeightSemibold = 0.3;
inline constexpr UIFontWeight UIFontWeightBold = 0.4;
inline constexpr UIFontWeight UIFontWeightHeavy = 0.56;
inline constexpr UIFontWeight UIFontWeightBlack = 0.62;

// The weight scale, lightest first: each named weight with the usual number of its step
// (100 to 900) and its name. Everything that turns weights into numbers or names (font
// faces, pango, script styles) reads this one table.
struct UIFontWeightStep {
    UIFontWeight weight;
    int number;
    const char* name;
};
inline constexpr UIFontWeightStep UIFontWeightScale[] = {
    {UIFontWeightUltraLight, 100, "Ultralight"},
    {UIFontWeightThin, 200, "Thin"},
    {UIFontWeightLight, 300, "Light"},
    {UIFontWeightRegular, 400, "Regular"},
    {UIFontWeightMedium, 500, "Medium"},
    {UIFontWeightSemibold, 600, "Semibold"},
    {UIFontWeightBold, 700, "Bold"},
    {UIFontWeightHeavy, 800, "Heavy"},
    {UIFontWeightBlack, 900, "Black"},
};
// The step whose weight is nearest.
const UIFontWeightStep& UIFontWeightNearestStep(UIFontWeight weight);
// The step whose number is nearest.
const UIFontWeightStep& UIFontWeightStepForNumber(int number);

// The system's text styles; their fonts are the system font at the sizes of the default
// text size setting.
using UIFontTextStyle = std::string;
inline const UIFontTextStyle UIFontTextStyleLargeTitle = "UICTFontTextStyleTitle0";
inline const UIFontTextStyle UIFontTextStyleTitle1 = "UICTFontTextStyleTitle1";
inline const UIFontTextStyle UIFontTextStyleTitle2 = "UICTFontTextStyleTitle2";
inline const UIFontTextStyle UIFontTextStyleTitle3 = "UICTFontTextStyleTitle3";
inline const UIFontTextStyle UIFontTextStyleHeadline = "UICTFontTextStyleHeadline";
inline const UIFontTextStyle UIFontTextStyleBody = "UICTFontTextStyleBody";
inline const UIFontTextStyle UIFontTextStyleCallout = "UICTFontTextStyleCallout";
inline const UIFontTextStyle UIFontTextStyleSubheadline = "UICTFontTextStyleSubhead";
inline const UIFontTextStyle UIFontTextStyleFootnote = "UICTFontTextStyleFootnote";
inline const UIFontTextStyle UIFontTextStyleCaption1 = "UICTFontTextStyleCaption1";
inline const UIFontTextStyle UIFontTextStyleCaption2 = "UICTFontTextStyleCaption2";

// A font at a size. The system font is drawn with the default sans-serif face that
// fontconfig offers; named fonts are the faces fontconfig knows. Metrics are the real
// ones of the face, in points.
class UIFont : public NSObject {
public:
    static std::shared_ptr<UIFont> systemFontOfSize(CGFloat size, UIFontWeight weight = UIFontWeightRegular);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(CGFloat size);
    static std::shared_ptr<UIFont> italicSystemFontOfSize(CGFloat size);
    // A face by PostScript name ("DejaVuSans-Bold"), full name ("DejaVu Sans Bold") or
    // family name ("DejaVu Sans", its regular face); the system font's own names work too.
    // Nil when no installed face has the name.
    static std::shared_ptr<UIFont> fontWithName(const std::string& name, CGFloat size);
    // Nil for a style the system does not have.
    static std::shared_ptr<UIFont> preferredFontForTextStyle(const UIFontTextStyle& style);
    // The same face at another size.
    std::shared_ptr<UIFont> fontWithSize(CGFloat size) const;

    static CGFloat systemFontSize() { return 17; }
    // Fonts are no larger: pango keeps sizes in an int of 1/1024 points, and cairo cannot
    // make a face far beyond it.
    static constexpr CGFloat kMaximumPointSize = 10000;
    static CGFloat labelFontSize() { return 17; }
    static const std::string& systemFontFamilyName();
    // Families of the installed faces, sorted.
    static std::vector<std::string> familyNames();
    // The names of the faces of a family, in the order the font configuration lists them;
    // none for a family no installed face has.
    static std::optional<std::vector<std::string>> fontNamesForFamilyName(const std::string& familyName);

    const std::string& familyName() const { return familyName_; }
    const std::string& fontName() const { return fontName_; }
    CGFloat pointSize() const { return pointSize_; }
    UIFontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    bool isSystemFont() const { return system_; }

    // Metrics of the face at this size, in points; the descender is negative.
    CGFloat ascender() const;
    CGFloat descender() const;
    CGFloat lineHeight() const;
    CGFloat leading() const;
    // Heights of the capitals and of the lower case, from the face's tables.
    CGFloat capHeight() const;
    CGFloat xHeight() const;

    // The family that pango draws the font with.
    const std::string& renderFamily() const { return renderFamily_; }
    // The fontconfig/pango description of the face ("DejaVu Sans Bold 17px" style text).
    std::string fontDescriptionString() const;

    bool isEqual(const std::shared_ptr<UIFont>& other) const { return other && isEqual(*other); }
    bool isEqual(const UIFont& other) const {
        return fontName_ == other.fontName_ && pointSize_ == other.pointSize_;
    }
    std::string description() const override;

    struct Face {
        std::string familyName;    // as the font reports it
        std::string fontName;      // PostScript-style name
        std::string renderFamily;  // the family pango draws with
        UIFontWeight weight = UIFontWeightRegular;
        bool italic = false;
        bool system = false;
    };
    UIFont(Face face, CGFloat size);

private:
    void loadMetrics() const;

    std::string familyName_;
    std::string fontName_;
    std::string renderFamily_;
    CGFloat pointSize_;
    UIFontWeight weight_;
    bool italic_;
    bool system_;

    mutable std::once_flag metricsOnce_;
    mutable CGFloat ascender_ = 0;
    mutable CGFloat descender_ = 0;
    mutable CGFloat lineHeight_ = 0;
    mutable CGFloat capHeight_ = 0;
    mutable CGFloat xHeight_ = 0;
};

using UIFontPtr = std::shared_ptr<UIFont>;
