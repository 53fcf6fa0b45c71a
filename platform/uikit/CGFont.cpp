#include "platform/uikit/CGFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <mutex>
#include <set>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PlatformStandIns.h"
#include "platform/uikit/TextLayoutInternal.h"

namespace {

std::mutex registeredMutex;
std::set<std::string>& registeredNames() {
    static std::set<std::string> names;
    return names;
}

// A file name for a face's copy. The PostScript name comes from the font's own bytes, which
// a script handed over: only its letters, digits, "-" and "_" are kept, so that no name
// reaches another folder or hides behind dots.
std::string fontFileName(size_t index, const std::string& postScriptName) {
    std::string name = std::to_string(index) + "-";
    for (char c : postScriptName.substr(0, 63)) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_';
        name.push_back(plain ? c : '_');
    }
    return name + ".font";
}

// A new process knows none of the fonts an app registered.
const bool registeredFontsReset = (PlatformStandIns::registerReset([] {
                                       std::lock_guard lock(registeredMutex);
                                       if (registeredNames().empty())
                                           return;
                                       registeredNames().clear();
                                       FcConfigAppFontClear(FcConfigGetCurrent());
                                       uikit_text::fontConfigurationDidChange();
                                   }),
                                   true);

NSErrorPtr fontManagerError(long code, const std::string& description) {
    return NSError::errorWithDomain(kCTFontManagerErrorDomain, code,
                                    {{NSLocalizedDescriptionKey, description}});
}

}  // namespace

std::shared_ptr<CGFont> CGFont::createWithData(std::vector<uint8_t> data) {
    if (data.empty())
        return nullptr;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    std::string name;
    FT_Face face = nullptr;
    bool made = FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) == 0;
    if (made) {
        if (const char* postscript = FT_Get_Postscript_Name(face))
            name = postscript;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!made)
        return nullptr;
    auto font = std::make_shared<CGFont>();
    font->data_ = std::move(data);
    font->postScriptName_ = std::move(name);
    return font;
}

bool CTFontManagerRegisterGraphicsFont(const CGFontPtr& font, NSErrorPtr* error) {
    auto fail = [&](long code, const std::string& description) {
        if (error)
            *error = fontManagerError(code, description);
        return false;
    };
    if (!font)
        return fail(kCTFontManagerErrorInvalidFontData, "The font data could not be read.");
    std::lock_guard lock(registeredMutex);
    if (registeredNames().count(font->postScriptName()))
        return fail(kCTFontManagerErrorAlreadyRegistered,
                    "The font \"" + font->postScriptName() + "\" has already been registered.");
    // The font configuration reads faces from files: the bytes get one of their own.
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path folder = fs::path(NSTemporaryDirectory()) / "registered-fonts";
    fs::create_directories(folder, ignored);
    fs::path file = folder / fontFileName(registeredNames().size(), font->postScriptName());
    // Written beside and renamed into place: a link planted under the name is replaced,
    // never followed.
    if (!fileio::writeFileAtomically(file.string(), font->data().data(), font->data().size(), nullptr, 0600))
        return fail(kCTFontManagerErrorInvalidFontData, "The font data could not be stored.");
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()))) {
        fs::remove(file, ignored);
        return fail(kCTFontManagerErrorInvalidFontData, "The font configuration did not take the font.");
    }
    registeredNames().insert(font->postScriptName());
    uikit_text::fontConfigurationDidChange();
    return true;
}
