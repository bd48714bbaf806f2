/*
 * Turns an RGBA frame into a three-channel PNG on disk and reports failure through both the log
 * and the return value.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba) {
  if (!rgba || width <= 0 || height <= 0) {
    Log::Error("[Render] no frame to write to " + path);
    return false;
  }
  // The framebuffer's alpha is whatever blending left behind; a screenshot is opaque.
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
    rgb[i * 3 + 0] = rgba[i * 4 + 0];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  // The last argument is the row stride in bytes; rows are tightly packed, so a 1280-pixel row
  // takes 3840.
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    Log::Error("[Render] could not write the screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine
