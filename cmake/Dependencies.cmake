# System libraries, all from Debian's packages (see scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig freetype2 harfbuzz)
pkg_check_modules(JSC REQUIRED IMPORTED_TARGET javascriptcoregtk-4.1)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)  # trusted certificates of URL loading
pkg_check_modules(PSL REQUIRED IMPORTED_TARGET libpsl)  # cookie domains: the public-suffix list
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
pkg_check_modules(IMAGECODECS REQUIRED IMPORTED_TARGET libturbojpeg libexif)
pkg_check_modules(HEIF REQUIRED IMPORTED_TARGET libheif)  # linked privately: its include flag stays out of every user
pkg_check_modules(OPUSFILE REQUIRED IMPORTED_TARGET opusfile)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib openssl)  # the tests' local server
pkg_check_modules(TEST_FIXTURES REQUIRED IMPORTED_TARGET libopusenc ogg cpp-httplib)  # Opus encoding, a local server
