// pogovale_icons: a build-time tool that draws the desktop icon at each size given and
// writes it as OUT_DIR/<N>x<N>/apps/pogovale.png (the icon theme's layout).
//   pogovale_icons OUT_DIR 16 32 48 ...
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppIcon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR SIZE...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "%s: bad icon size '%s' (8 to 1024)\n", argv[0], argv[i]);
      return 2;
    }
    const std::string n = std::to_string(size);
    const std::filesystem::path dir = out / (n + "x" + n) / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<uint8_t> rgba;
    RasterizeAppIcon(int(size), rgba);
    const std::string file = (dir / "pogovale.png").string();
    if (!stbi_write_png(file.c_str(), int(size), int(size), 4, rgba.data(), int(size) * 4)) {
      std::fprintf(stderr, "%s: can't write %s\n", argv[0], file.c_str());
      return 1;
    }
  }
  return 0;
}
