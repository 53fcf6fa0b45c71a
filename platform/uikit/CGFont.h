#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

// A font face made from the bytes of a font file (TrueType, OpenType, ...), read with
// FreeType; not yet known to text layout until it is registered (CTFontManager.h).
class CGFont : public NSObject {
public:
    // Nil when the bytes make no font.
    static std::shared_ptr<CGFont> createWithData(std::vector<uint8_t> data);
    const std::string& postScriptName() const { return postScriptName_; }
    const std::vector<uint8_t>& data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    std::string postScriptName_;
};

using CGFontPtr = std::shared_ptr<CGFont>;

// The font manager's error domain and the codes it uses.
inline constexpr const char* kCTFontManagerErrorDomain = "CTFontManagerErrorDomain";
inline constexpr long kCTFontManagerErrorInvalidFontData = 104;
inline constexpr long kCTFontManagerErrorAlreadyRegistered = 105;

// Registers the font with the process's font configuration, so that UIFont finds it by its
// PostScript name and text layout draws with it. NO, with an error, when the font was
// registered already or the configuration does not take it.
bool CTFontManagerRegisterGraphicsFont(const CGFontPtr& font, NSErrorPtr* error);
