#include "platform/uikit/CGFont.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/foundation/NSPathUtilities.h"
#include "platform/uikit/TextLayoutInternal.h"

namespace {

std::mutex registeredMutex;
std::set<std::string>& registeredNames() {
    static std::set<std::string> names;
    return names;
}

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
    fs::path file =
        folder / (std::to_string(registeredNames().size()) + "-" + font->postScriptName() + ".font");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(font->data().data()),
                  static_cast<std::streamsize>(font->data().size()));
        if (!out)
            return fail(kCTFontManagerErrorInvalidFontData, "The font data could not be stored.");
    }
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(file.c_str()))) {
        fs::remove(file, ignored);
        return fail(kCTFontManagerErrorInvalidFontData, "The font configuration did not take the font.");
    }
    registeredNames().insert(font->postScriptName());
    uikit_text::fontConfigurationDidChange();
    return true;
}
