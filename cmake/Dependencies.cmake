# Every library comes from Debian 12 packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(box2d 2.4 REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 CONFIG QUIET)
find_package(Threads REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)  # only to quiet its error messages
pkg_check_modules(LIBTHAI REQUIRED IMPORTED_TARGET libthai)  # Thai word breaks for wrapping
pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)

if(NOT TARGET CLI11::CLI11)
  # Debian's CLI11 is header-only; its config file is not always installed.
  find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp REQUIRED)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${CLI11_INCLUDE_DIR})
endif()

if(POGO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(POGO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Save file: cereal's binary archive (header-only), pugixml for the XML kind, zlib's CRC-32.
find_package(cereal REQUIRED CONFIG)
find_package(pugixml REQUIRED CONFIG)
find_package(ZLIB REQUIRED)
