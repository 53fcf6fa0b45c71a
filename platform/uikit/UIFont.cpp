/*
 * Resolves font requests to faces and measures them. Named lookups search the system font's own
 * names first, then a cached fontconfig listing; system fonts are built directly from a weight and
 * a slant. Either way the result is a Face, which the UIFont constructor combines with a size.
 * Metrics are read through Pango and HarfBuzz when first asked for and then kept in that font
 * object, so a font of another size is a new object with its own metrics.
 */
#include "platform/uikit/UIFont.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/uikit/TextLayoutInternal.h"

namespace {

const char* const kSystemFamily = "System Font";
const char* const kSystemRenderFamily = "sans-serif";

// One face as fontconfig lists it, with its weight converted to the CSS scale. The defaults of 400
// and upright stand when fontconfig gives no usable value.
struct InstalledFace {
    std::vector<std::string> families;
    std::string postscriptName;
    std::string fullName;
    int cssWeight = 400;
    bool italic = false;
};

std::vector<InstalledFace> listInstalledFaces() {
    {
        std::vector<InstalledFace> list;
        // An empty pattern matches all fonts in the current configuration.
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects =
            FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                InstalledFace face;
                FcChar8* text = nullptr;
                // A face can have several family names; asking for the next index until there is
                // no match collects them in fontconfig's order, which faceOf relies on.
                for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &text) == FcResultMatch; ++n) {
                    face.families.emplace_back(reinterpret_cast<const char*>(text));
                }
                if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &text) == FcResultMatch) {
                    face.postscriptName = reinterpret_cast<const char*>(text);
                }
                if (FcPatternGetString(font, FC_FULLNAME, 0, &text) == FcResultMatch) {
                    face.fullName = reinterpret_cast<const char*>(text);
                }
                int weight = FC_WEIGHT_REGULAR;
                if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch) {
                    // Fontconfig has its own weight scale: its regular, 80, becomes 400 and its
                    // bold, 200, becomes 700. A variable font that lists a weight range fails the
                    // integer read and keeps 400.
                    face.cssWeight = static_cast<int>(FcWeightToOpenTypeDouble(weight));
                }
                int slant = FC_SLANT_ROMAN;
                if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch) {
                    // Oblique faces count as italic too.
                    face.italic = slant != FC_SLANT_ROMAN;
                }
                // Faces without a family are dropped, which is what lets later code call
                // families.back() without a check.
                if (!face.families.empty()) {
                    list.push_back(std::move(face));
                }
            }
            // This frees the patterns and the strings in them, which is why the loop copied the
            // text into std::string.
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return list;
    }
}

// The faces the font configuration lists, listed again after fonts were registered.
std::shared_ptr<const std::vector<InstalledFace>> installedFaces() {
    static std::mutex mutex;
    static std::shared_ptr<const std::vector<InstalledFace>> faces;
    static unsigned listedGeneration = 0;
    std::lock_guard lock(mutex);
    // The generation is read before listing. If fonts are registered while the list is being
    // built, the stored number is already old and the next call lists again.
    unsigned generation = uikit_text::fontConfigurationGeneration();
    if (!faces || listedGeneration != generation) {
        faces = std::make_shared<const std::vector<InstalledFace>>(listInstalledFaces());
        listedGeneration = generation;
    }
    // Callers share ownership of an immutable list, so one that keeps the pointer can go on
    // reading after another thread replaces the cached list.
    return faces;
}

bool sameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

UIFont::Face faceOf(const InstalledFace& installed) {
    UIFont::Face face;
    // The last family is the most specific ("DejaVu Sans Condensed" beside "DejaVu Sans").
    face.familyName = installed.families.back();
    face.renderFamily = installed.families.back();
    face.fontName = !installed.postscriptName.empty() ? installed.postscriptName : installed.fullName;
    // The numeric weight is rounded to the nearest step of the weight scale.
    face.weight = UIFontWeightStepForNumber(installed.cssWeight).weight;
    face.italic = installed.italic;
    return face;
}

// The face keeps the exact weight asked for; only its name is rounded to the nearest step. Two
// system faces can therefore share a fontName and still differ in weight.
UIFont::Face systemFace(UIFontWeight weight, bool italic) {
    const auto& named = UIFontWeightNearestStep(weight);
    UIFont::Face face;
    face.familyName = kSystemFamily;
    face.renderFamily = kSystemRenderFamily;
    face.fontName = std::string("SystemFont-") + named.name + (italic ? "Italic" : "");
    face.weight = weight;
    face.italic = italic;
    face.system = true;
    return face;
}

// The style is held by address and read only at lookup, so building the table does not depend on
// the style constants being initialised first.
struct TextStyleSize {
    const UIFontTextStyle* style;
    CGFloat size;
    UIFontWeight weight;
};

const TextStyleSize kTextStyleSizes[] = {
    {&UIFontTextStyleLargeTitle, 34, UIFontWeightRegular},
    {&UIFontTextStyleTitle1, 28, UIFontWeightRegular},
    {&UIFontTextStyleTitle2, 22, UIFontWeightRegular},
    {&UIFontTextStyleTitle3, 20, UIFontWeightRegular},
    {&UIFontTextStyleHeadline, 17, UIFontWeightSemibold},
    {&UIFontTextStyleBody, 17, UIFontWeightRegular},
    {&UIFontTextStyleCallout, 16, UIFontWeightRegular},
    {&UIFontTextStyleSubheadline, 15, UIFontWeightRegular},
    {&UIFontTextStyleFootnote, 13, UIFontWeightRegular},
    {&UIFontTextStyleCaption1, 12, UIFontWeightRegular},
    {&UIFontTextStyleCaption2, 11, UIFontWeightRegular},
};

// Finds the step with the smallest distance. The comparison is strict, so on a tie the step that
// comes first in the scale wins.
template <class Distance>
const UIFontWeightStep& nearestStepBy(Distance distance) {
    const UIFontWeightStep* best = &UIFontWeightScale[0];
    for (const auto& step : UIFontWeightScale) {
        if (distance(step) < distance(*best))
            best = &step;
    }
    return *best;
}

}  // namespace

const UIFontWeightStep& UIFontWeightNearestStep(UIFontWeight weight) {
    return nearestStepBy([weight](const UIFontWeightStep& step) { return std::abs(step.weight - weight); });
}

const UIFontWeightStep& UIFontWeightStepForNumber(int number) {
    return nearestStepBy([number](const UIFontWeightStep& step) { return std::abs(step.number - number); });
}

// A size that is zero, negative or not a number falls back to the system font size; larger sizes
// are capped at kMaximumPointSize.
UIFont::UIFont(Face face, CGFloat size)
    : familyName_(std::move(face.familyName)),
      fontName_(std::move(face.fontName)),
      renderFamily_(std::move(face.renderFamily)),
      pointSize_(size > 0 ? std::min(size, kMaximumPointSize) : systemFontSize()),
      weight_(face.weight),
      italic_(face.italic),
      system_(face.system) {}

const std::string& UIFont::systemFontFamilyName() {
    static const std::string name = kSystemFamily;
    return name;
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat size, UIFontWeight weight) {
    return std::make_shared<UIFont>(systemFace(weight, false), size);
}

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat size) {
    return systemFontOfSize(size, UIFontWeightBold);
}

std::shared_ptr<UIFont> UIFont::italicSystemFontOfSize(CGFloat size) {
    return std::make_shared<UIFont>(systemFace(UIFontWeightRegular, true), size);
}

// Tries the most exact meaning of a name first: system family, system face name, PostScript name,
// full name, then family. Comparisons ignore case, and the answer is null when nothing matches.
std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, CGFloat size) {
    // Stopping here also keeps an empty name from matching an installed face that has no
    // PostScript name.
    if (name.empty()) {
        return nullptr;
    }
    if (sameName(name, kSystemFamily)) {
        return systemFontOfSize(size);
    }
    // Lets a system font's fontName find its way back to a system font. The result has the weight
    // of the named step, not an in-between weight the first font may have had.
    for (const auto& w : UIFontWeightScale) {
        for (bool italic : {false, true}) {
            if (sameName(name, systemFace(w.weight, italic).fontName)) {
                return std::make_shared<UIFont>(systemFace(w.weight, italic), size);
            }
        }
    }
    // Holding the pointer keeps the list, and the face that best points into, alive until the
    // function returns.
    auto listed = installedFaces();
    const auto& faces = *listed;
    for (const auto& face : faces) {
        if (sameName(face.postscriptName, name)) {
            return std::make_shared<UIFont>(faceOf(face), size);
        }
    }
    for (const auto& face : faces) {
        if (sameName(face.fullName, name)) {
            return std::make_shared<UIFont>(faceOf(face), size);
        }
    }
    // A family: its regular upright face, preferring the face whose most specific family
    // is the name (not a condensed or light sub-family).
    const InstalledFace* best = nullptr;
    // Lower is better, and the terms are far enough apart to act as ranks: family first, then
    // slant, then weight. With the name as most specific family, an upright 400 scores 0, an
    // upright 700 scores 300 and an italic 400 scores 1000; an upright 400 of a sub-family scores
    // 10000.
    auto score = [&](const InstalledFace& face) {
        return (sameName(face.families.back(), name) ? 0 : 10000) + (face.italic ? 1000 : 0) +
               std::abs(face.cssWeight - 400);
    };
    for (const auto& face : faces) {
        bool member = std::any_of(face.families.begin(), face.families.end(),
                                  [&](const std::string& family) { return sameName(family, name); });
        if (member && (!best || score(face) < score(*best))) {
            best = &face;
        }
    }
    if (!best) {
        return nullptr;
    }
    Face face = faceOf(*best);
    // faceOf names the most specific family, which may be a sub-family of the one asked for. The
    // matching family replaces it, in the font's own spelling, so both the reported and the
    // rendered family follow the request.
    for (const auto& family : best->families) {
        if (sameName(family, name)) {
            face.familyName = family;
            face.renderFamily = family;
        }
    }
    return std::make_shared<UIFont>(face, size);
}

// Sizes come straight from the table; a style that is not in it gives null.
std::shared_ptr<UIFont> UIFont::preferredFontForTextStyle(const UIFontTextStyle& style) {
    for (const auto& entry : kTextStyleSizes) {
        if (*entry.style == style)
            return systemFontOfSize(entry.size, entry.weight);
    }
    return nullptr;
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
    Face face{familyName_, fontName_, renderFamily_, weight_, italic_, system_};
    return std::make_shared<UIFont>(face, size);
}

// Only the most specific family of each face is listed. The set removes duplicates and sorts the
// names, and the system family is not added.
std::vector<std::string> UIFont::familyNames() {
    std::set<std::string> names;
    for (const auto& face : *installedFaces()) {
        names.insert(face.families.back());
    }
    return {names.begin(), names.end()};
}

// Matches only a face's most specific family, so a broader family name that fontWithName accepts
// can still give nullopt here.
std::optional<std::vector<std::string>> UIFont::fontNamesForFamilyName(const std::string& familyName) {
    std::vector<std::string> names;
    for (const auto& face : *installedFaces()) {
        if (sameName(face.families.back(), familyName))
            names.push_back(faceOf(face).fontName);
    }
    if (names.empty())
        return std::nullopt;
    return names;
}

// Fills the cached metrics once for each font object; concurrent first callers wait for the one
// doing the work. Each metric getter must call this before reading its field.
void UIFont::loadMetrics() const {
    std::call_once(metricsOnce_, [this] {
        PangoFontDescription* description = uikit_text::newFontDescription(*this);
        PangoFontMetrics* metrics = pango_context_get_metrics(uikit_text::context(), description, nullptr);
        // Pango measures in units of 1/1024 point, so an ascent of 15360 becomes 15.
        ascender_ = static_cast<CGFloat>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        // Pango gives the descent as a positive distance; it is stored negative, as a position
        // below the baseline.
        descender_ = -static_cast<CGFloat>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        lineHeight_ = static_cast<CGFloat>(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
        // Without a usable height from Pango, the line is as tall as ascent and descent together:
        // 15 - (-4) = 19.
        if (lineHeight_ <= 0) {
            lineHeight_ = ascender_ - descender_;
        }
        pango_font_metrics_unref(metrics);
        // Pango's metrics have no cap or x height: they come from the face's own tables.
        if (PangoFont* font = pango_context_load_font(uikit_text::context(), description)) {
            hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
            // A newly created HarfBuzz font is scaled to the face's units per em, so its values
            // are in font units whatever the size Pango loaded.
            hb_font_t* unscaled = hb_font_create(face);
            // Points for each font unit: at 17 points and 1000 units per em, a cap height of 700
            // becomes 11.9.
            CGFloat perUnit = pointSize_ / hb_face_get_upem(face);
            // From the face's OS/2 table where it has them, else the tops of "H" and "x".
            auto height = [unscaled](hb_ot_metrics_tag_t tag, hb_codepoint_t letter) -> hb_position_t {
                hb_position_t position = 0;
                if (hb_ot_metrics_get_position(unscaled, tag, &position) && position > 0)
                    return position;
                hb_codepoint_t glyph = 0;
                hb_glyph_extents_t extents{};
                // The glyph's y bearing is its top edge above the baseline, which for a
                // flat-topped letter is the height wanted. A face that lacks the letter or its
                // extents gives 0.
                if (hb_font_get_nominal_glyph(unscaled, letter, &glyph) &&
                    hb_font_get_glyph_extents(unscaled, glyph, &extents))
                    return extents.y_bearing;
                return 0;
            };
            capHeight_ = height(HB_OT_METRICS_TAG_CAP_HEIGHT, 'H') * perUnit;
            xHeight_ = height(HB_OT_METRICS_TAG_X_HEIGHT, 'x') * perUnit;
            // The font created here is released separately from the Pango font. The face is only
            // borrowed from the Pango font, so it is not destroyed here.
            hb_font_destroy(unscaled);
            g_object_unref(font);
        }
        pango_font_description_free(description);
    });
}

CGFloat UIFont::ascender() const {
    loadMetrics();
    return ascender_;
}

CGFloat UIFont::descender() const {
    loadMetrics();
    return descender_;
}

CGFloat UIFont::lineHeight() const {
    loadMetrics();
    return lineHeight_;
}

CGFloat UIFont::capHeight() const {
    loadMetrics();
    return capHeight_;
}

CGFloat UIFont::xHeight() const {
    loadMetrics();
    return xHeight_;
}

CGFloat UIFont::leading() const {
    loadMetrics();
    // The space a line has beyond ascent and descent: a height of 20 with 15 and -4 leaves 1. It
    // is held at zero when the line is shorter than the two together.
    return std::max<CGFloat>(0, lineHeight_ - (ascender_ - descender_));
}

std::string UIFont::fontDescriptionString() const {
    PangoFontDescription* description = uikit_text::newFontDescription(*this);
    char* text = pango_font_description_to_string(description);
    // The text is copied because Pango's string belongs to the caller and must be released with
    // g_free.
    std::string answer = text;
    g_free(text);
    pango_font_description_free(description);
    return answer;
}

std::string UIFont::description() const {
    return "UIFont(" + fontName_ + " " + CGFloatDescription(pointSize_) + ")";
}
