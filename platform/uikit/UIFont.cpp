#include "platform/uikit/UIFont.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/uikit/TextLayoutInternal.h"

namespace {

const char* const kSystemFamily = "System Font";
const char* const kSystemRenderFamily = "sans-serif";

struct WeightName {
    UIFontWeight weight;
    const char* name;
    int css;  // 100..900
};

const WeightName kWeights[] = {
    {UIFontWeightUltraLight, "Ultralight", 100},
    {UIFontWeightThin, "Thin", 200},
    {UIFontWeightLight, "Light", 300},
    {UIFontWeightRegular, "Regular", 400},
    {UIFontWeightMedium, "Medium", 500},
    {UIFontWeightSemibold, "Semibold", 600},
    {UIFontWeightBold, "Bold", 700},
    {UIFontWeightHeavy, "Heavy", 800},
    {UIFontWeightBlack, "Black", 900},
};

const WeightName& nearestWeight(UIFontWeight weight) {
    const WeightName* best = &kWeights[0];
    for (const auto& w : kWeights) {
        if (std::abs(w.weight - weight) < std::abs(best->weight - weight)) {
            best = &w;
        }
    }
    return *best;
}

UIFontWeight weightFromCss(int css) {
    const WeightName* best = &kWeights[0];
    for (const auto& w : kWeights) {
        if (std::abs(w.css - css) < std::abs(best->css - css)) {
            best = &w;
        }
    }
    return best->weight;
}

struct InstalledFace {
    std::vector<std::string> families;
    std::string postscriptName;
    std::string fullName;
    int cssWeight = 400;
    bool italic = false;
};

const std::vector<InstalledFace>& installedFaces() {
    static const std::vector<InstalledFace> faces = [] {
        std::vector<InstalledFace> list;
        FcPattern* pattern = FcPatternCreate();
        FcObjectSet* objects =
            FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_FULLNAME, FC_WEIGHT, FC_SLANT, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcPattern* font = set->fonts[i];
                InstalledFace face;
                FcChar8* text = nullptr;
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
                    face.cssWeight = static_cast<int>(FcWeightToOpenTypeDouble(weight));
                }
                int slant = FC_SLANT_ROMAN;
                if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch) {
                    face.italic = slant != FC_SLANT_ROMAN;
                }
                if (!face.families.empty()) {
                    list.push_back(std::move(face));
                }
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return list;
    }();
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
    face.weight = weightFromCss(installed.cssWeight);
    face.italic = installed.italic;
    return face;
}

UIFont::Face systemFace(UIFontWeight weight, bool italic) {
    const auto& named = nearestWeight(weight);
    UIFont::Face face;
    face.familyName = kSystemFamily;
    face.renderFamily = kSystemRenderFamily;
    face.fontName = std::string("SystemFont-") + named.name + (italic ? "Italic" : "");
    face.weight = weight;
    face.italic = italic;
    face.system = true;
    return face;
}

}  // namespace

UIFont::UIFont(Face face, CGFloat size)
    : familyName_(std::move(face.familyName)),
      fontName_(std::move(face.fontName)),
      renderFamily_(std::move(face.renderFamily)),
      pointSize_(size > 0 ? size : systemFontSize()),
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

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, CGFloat size) {
    if (name.empty()) {
        return nullptr;
    }
    if (sameName(name, kSystemFamily)) {
        return systemFontOfSize(size);
    }
    for (const auto& w : kWeights) {
        for (bool italic : {false, true}) {
            if (sameName(name, systemFace(w.weight, italic).fontName)) {
                return std::make_shared<UIFont>(systemFace(w.weight, italic), size);
            }
        }
    }
    const auto& faces = installedFaces();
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
    for (const auto& family : best->families) {
        if (sameName(family, name)) {
            face.familyName = family;
            face.renderFamily = family;
        }
    }
    return std::make_shared<UIFont>(face, size);
}

std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat size) const {
    Face face{familyName_, fontName_, renderFamily_, weight_, italic_, system_};
    return std::make_shared<UIFont>(face, size);
}

std::vector<std::string> UIFont::familyNames() {
    std::set<std::string> names;
    for (const auto& face : installedFaces()) {
        names.insert(face.families.back());
    }
    return {names.begin(), names.end()};
}

void UIFont::loadMetrics() const {
    std::call_once(metricsOnce_, [this] {
        PangoFontDescription* description = uikit_text::newFontDescription(*this);
        PangoFontMetrics* metrics = pango_context_get_metrics(uikit_text::context(), description, nullptr);
        ascender_ = static_cast<CGFloat>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        descender_ = -static_cast<CGFloat>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        lineHeight_ = static_cast<CGFloat>(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
        if (lineHeight_ <= 0) {
            lineHeight_ = ascender_ - descender_;
        }
        pango_font_metrics_unref(metrics);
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

CGFloat UIFont::leading() const {
    loadMetrics();
    return std::max<CGFloat>(0, lineHeight_ - (ascender_ - descender_));
}

std::string UIFont::fontDescriptionString() const {
    PangoFontDescription* description = uikit_text::newFontDescription(*this);
    char* text = pango_font_description_to_string(description);
    std::string answer = text;
    g_free(text);
    pango_font_description_free(description);
    return answer;
}

std::string UIFont::description() const {
    return "UIFont(" + fontName_ + " " + CGFloatDescription(pointSize_) + ")";
}
