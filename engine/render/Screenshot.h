// Screenshot: writing RGBA pixels to a PNG file (stb_image_write).
#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// Writes a width x height RGBA image (rows top first) as an opaque PNG. False, with an
/// error logged, when the file can't be written.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace engine
