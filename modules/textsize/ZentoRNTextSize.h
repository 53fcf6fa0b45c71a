#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

class UIFont;

// Measures text for the scripts before they render it, known to them as "ZentoRNTextSize",
// with the fonts and the text layout the runtime's own text uses:
//   measure(options) → {width, height, lineCount[, lastLineWidth][, lineInfo]}
//   flatHeights(options with a list of texts) → [height, ...]
//   fontFromSpecs(specs) → the font's names, size, style, weight and metrics
//   specsForTextStyles() → {title1: specs, body: specs, ...}
//   fontFamilyNames() → sorted family names; fontNamesForFamilyName(family) → its faces
// Font specs are "fontFamily", "fontSize", "fontWeight", "fontStyle", "fontVariant" and
// "allowFontScaling"; widths and heights are rounded up to the screen's pixels. Failures
// reject with "E_MISSING_TEXT", "E_INVALID_FONT_SPEC" or "E_INVALID_FONTFAMILY". Runs on the
// main queue.
class ZentoRNTextSize : public RCTBridgeModule {
public:
    static constexpr const char* kName = "ZentoRNTextSize";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void measure(ScriptValue options, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void flatHeights(ScriptValue options, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void fontFromSpecs(ScriptValue specs, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void specsForTextStyles(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void fontFamilyNames(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void fontNamesForFamilyName(ScriptValue familyName, RCTPromiseResolveBlock resolve,
                                RCTPromiseRejectBlock reject);

private:
    static std::shared_ptr<UIFont> scaledUIFontFromUserSpecs(const ScriptValue& specs);
    static std::shared_ptr<UIFont> UIFontFromUserSpecs(const ScriptValue& specs, double scaleMultiplier);
    static ScriptValue fontInfoFromUIFont(const UIFont& font);
    static std::string fontWeightFromTraits(const UIFont& font);
    static std::string fontStyleFromTraits(const UIFont& font);
};
