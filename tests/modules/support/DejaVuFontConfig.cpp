#include "tests/modules/support/DejaVuFontConfig.h"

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
}  // namespace

void useDejaVuFontConfig() {
    namespace fs = std::filesystem;
    static TempDirectory dir("cvx-fonts");
    static bool installed = false;
    if (installed)
        return;
    installed = true;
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
