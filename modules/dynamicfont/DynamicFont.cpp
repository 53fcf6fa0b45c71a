/*
 * Turns base64 text into font bytes, builds a graphics font from them and registers it for text
 * layout unless its PostScript name can already be found. The text goes through fontPayload, which
 * strips a data URL's header, and then decodeLenientBase64 before CGFont reads it. Results go back
 * through the callback, on the main queue that methodQueue names.
 */
#include "modules/dynamicfont/DynamicFont.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/uikit/CGFont.h"
#include "platform/uikit/UIFont.h"

namespace {

// The payload of a "data:" URL (after its first comma), else the text itself.
std::string fontPayload(const std::string& data) {
    // The scheme is compared in lower case, so "DATA:" counts too. A data URL without a comma
    // yields an empty payload.
    std::string scheme = NSStringExtensionMethods::lowercaseString(data.substr(0, 5));
    if (data.size() < 5 || scheme != "data:")
        return data;
    auto comma = data.find(',');
    return comma == std::string::npos ? std::string() : data.substr(comma + 1);
}

// Base64 that skips every character outside its alphabet, as a lenient decoder does.
std::vector<uint8_t> decodeLenientBase64(const std::string& text) {
    // Spaces, line breaks and the text's own '=' are dropped and the padding is rebuilt: "QUJD
    // RA==" leaves six characters, then gets two '=' to become "QUJDRA==".
    std::string kept;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/')
            kept.push_back(c);
    }
    while (kept.size() % 4 != 0) kept.push_back('=');
    auto data = NSData::initWithBase64EncodedString(kept);
    return data ? data->bytes() : std::vector<uint8_t>();
}

}  // namespace

void DynamicFont::registerModule() {
    RCTRegisterModule<DynamicFont>(kName);
}

void DynamicFont::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("loadFont", &DynamicFont::loadFont);
}

dispatch_queue_t DynamicFont::methodQueue() {
    return dispatch_get_main_queue();
}

void DynamicFont::loadFont(ScriptMap options, RCTResponseSenderBlock callback) {
    const auto* name = script::valueForKey(*options, "name");
    const auto* data = script::valueForKey(*options, "data");
    // Only an explicit null is refused; an absent name passes, since the font is identified by its
    // own PostScript name.
    if (name && name->is_null()) {
        callback(ScriptValue::array({"Name property is empty"}));
        return;
    }
    if (!data || !data->is_string()) {
        callback(ScriptValue::array({"Data property is empty"}));
        return;
    }
    auto font = CGFont::createWithData(decodeLenientBase64(fontPayload(data->get<std::string>())));
    // The size is immaterial, as the lookup only asks whether the name resolves. A font found this
    // way is reported as loaded without being registered twice.
    if (font && UIFont::fontWithName(font->postScriptName(), 16)) {
        callback(ScriptValue::array({nullptr, font->postScriptName()}));
        return;
    }
    NSErrorPtr error;
    if (CTFontManagerRegisterGraphicsFont(font, &error)) {
        callback(ScriptValue::array({nullptr, font->postScriptName()}));
        return;
    }
    std::string description = error->localizedDescription();
    std::string message = "Failed to register font: " + description;
    NSLogLine(message);
    callback(ScriptValue::array({message, description}));
}
