// AppIcon: the game's desktop icon (the golden ball bouncing over a platform on the first
// level's evening sky), drawn with the engine's shape rasteriser at any pixel size.
#pragma once

#include <cstdint>
#include <vector>

/// Draws the icon into a size x size RGBA8 image (top row first, straight alpha). The
/// corners outside the rounded tile are transparent.
void RasterizeAppIcon(int size, std::vector<uint8_t>& rgba);
