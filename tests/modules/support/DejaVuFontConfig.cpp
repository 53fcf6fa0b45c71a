#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempDirectory.h"

namespace {
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
const char* const kDejaVuCoreFaces[] = {"DejaVuSans.ttf",     "DejaVuSans-Bold.ttf",
                                        "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                                        "DejaVuSerif.ttf",    "DejaVuSerif-Bold.ttf"};

// Gives the module tests' process a font configuration of its own that knows only the
// DejaVu faces every machine with the fonts-dejavu-core package has, with DejaVu Sans as the
// sans-serif default, so that measured text does not depend on the fonts installed. It is in
// place before the first case: the font library reads its configuration once, at the first
// font lookup, whichever case makes it. It lives until the process ends.
class DejaVuFontConfig : public testing::Environment {
public:
    void SetUp() override;

private:
    TempDirectory dir{"cvx-fonts"};
};

void DejaVuFontConfig::SetUp() {
    namespace fs = std::filesystem;
    // Links to the package's faces only: the same folder may hold the other DejaVu variants.
    fs::create_directories(dir.join("fonts"));
    for (const char* face : kDejaVuCoreFaces) {
        fs::path source = fs::path(kDejaVuFolder) / face;
        EXPECT_TRUE(fs::exists(source)) << source << " is missing (package fonts-dejavu-core)";
        fs::create_symlink(source, dir.join("fonts") + "/" + face);
    }
    std::ofstream(dir.join("fonts.conf")) << R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>)" << dir.join("fonts") << R"(</dir>
  <cachedir>)" << dir.join("cache") << R"(</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)";
    setenv("FONTCONFIG_FILE", dir.join("fonts.conf").c_str(), 1);
}

const testing::Environment* const dejaVuFontConfig = testing::AddGlobalTestEnvironment(new DejaVuFontConfig);

}  // namespace
