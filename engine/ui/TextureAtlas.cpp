// TextureAtlas: shelf packing of small images into shared page textures.
#include "engine/ui/TextureAtlas.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Packs small images into square pages. Reserve offers the image to each open page in order of
// creation through Place, which finds or opens a shelf for the padded size, and opens a page when
// none takes it. Write needs only the slot, since the slot shares ownership of its page, and Add
// chains the two. Shelf space is handed out left to right and top to bottom and is not given back.
constexpr int kPadding = 1;  // transparent border around every image
}

// Uses pageSize_, which the class declares first and so initialises first. With 1024 pages, a
// small size of 8 becomes 16 and 2000 becomes 1024.
TextureAtlas::TextureAtlas(int pageSize, int smallPageSize, TextureFormat format)
    : pageSize_(pageSize > 16 ? pageSize : 16),
      smallPageSize_(smallPageSize > 0 ? std::clamp(smallPageSize, 16, pageSize_) : pageSize_),
      format_(format) {}

TextureAtlas::~TextureAtlas() = default;

bool TextureAtlas::Place(Page& page, int w, int h, int& outX, int& outY) {
  const int pw = w + kPadding * 2, ph = h + kPadding * 2;
  // Best shelf: the lowest one tall enough (but not wastefully taller) with room left.
  Shelf* best = nullptr;
  for (Shelf& s : page.shelves) {
    // For a 20-pixel-high image ph is 22, so shelves 22 to 37 high qualify (22 + 11 + 4).
    if (s.height < ph || s.height > ph + ph / 2 + 4) continue;
    if (s.x + pw > page.size) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (page.nextShelfY + ph > page.size) return false;
    page.shelves.push_back(Shelf{page.nextShelfY, ph, 0});
    page.nextShelfY += ph;
    // Taken after push_back, which may move the shelves.
    best = &page.shelves.back();
  }
  // The slot starts inside the padding: a first image lands at (1, 1), and if it is 10 wide the
  // next on that shelf starts at x = 13.
  outX = best->x + kPadding;
  outY = best->y + kPadding;
  best->x += pw;
  return true;
}

AtlasSlot TextureAtlas::Reserve(int w, int h) {
  AtlasSlot slot;
  if (w <= 0 || h <= 0) return slot;
  if (w + kPadding * 2 > pageSize_ || h + kPadding * 2 > pageSize_) {
    Log::Warning("TextureAtlas - an image of " + std::to_string(w) + "x" + std::to_string(h) +
                 " does not fit a page of " + std::to_string(pageSize_));
    return slot;
  }
  int x = 0, y = 0;
  Page* target = nullptr;
  for (Page& p : pages_)
    if (Place(p, w, h, x, y)) {
      target = &p;
      break;
    }
  if (!target) {
    const bool fitsSmall = w + kPadding * 2 <= smallPageSize_ && h + kPadding * 2 <= smallPageSize_;
    const int side = fitsSmall ? smallPageSize_ : pageSize_;
    pages_.push_back(Page{format_ == TextureFormat::Alpha8 ? Texture::CreateAlpha(side, side)
                                                           : Texture::Create(side, side),
                          {}, 0, side});
    pages_.back().shelves.reserve(64);
    // Nothing reads a page back but the draws, and a slot is written once: the GL copy
    // can be the only one.
    pages_.back().texture->KeepOnlyOnGpu();
    target = &pages_.back();
    if (!Place(*target, w, h, x, y)) return slot;
  }
  slot.owner = target->texture;
  slot.texture = target->texture.get();
  slot.x = x;
  slot.y = y;
  slot.width = w;
  slot.height = h;
  // Divides by this page's own side, as small and full-size pages can be mixed.
  const float inv = 1.0f / float(target->size);
  slot.uv = Rect(float(x) * inv, float(y) * inv, float(w) * inv, float(h) * inv);
  return slot;
}

void TextureAtlas::Write(const AtlasSlot& slot, const uint8_t* rgba, int strideBytes) {
  if (!slot.owner || !rgba) return;
  slot.owner->Update(slot.x, slot.y, slot.width, slot.height, rgba, strideBytes);
}

AtlasSlot TextureAtlas::Add(int w, int h, const uint8_t* rgba, int strideBytes) {
  AtlasSlot slot = Reserve(w, h);
  Write(slot, rgba, strideBytes);
  return slot;
}

}  // namespace engine
