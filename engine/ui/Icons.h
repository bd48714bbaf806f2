// Icons: the game's icons and shapes drawn from code, so no outside art is needed.
//
// Every shape is a signed-distance function in a unit square ([-1, 1] on both axes,
// y up); rasterising evaluates it at each pixel centre and turns the distance into
// coverage over one pixel, which anti-aliases edges analytically at whatever size is
// asked for. Icons are white (tinted by the image colour) except the coin, which has
// its own gold tones.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Icon : uint8_t {
  None,
  Circle,
  Ring,
  RoundedRect,
  Coin,
  EnergyBolt,
  Gear,
  Trophy,
  Medal,
  Cart,
  Home,
  Play,
  Speaker,
  Vibration,
  Bell,
  Video,
  Close,
  Check,
  Star,
  Padlock,
  Globe,
  Headset,
  Count
};

/// Lower-case name of an icon ("coin", "energy_bolt"...).
const char* IconName(Icon icon);
/// The icon with that name; false when there is none.
bool IconFromName(std::string_view name, Icon& out);

/// Draws the icon into a size x size RGBA8 image (top row first, not premultiplied).
void RasterizeIcon(Icon icon, int size, std::vector<uint8_t>& rgba);

/// A white rounded rectangle of w x h pixels with the given corner radius in pixels;
/// with strokeWidth > 0 only its outline of that width.
void RasterizeRoundedRect(int w, int h, float radius, std::vector<uint8_t>& rgba,
                          float strokeWidth = 0);

}  // namespace engine
