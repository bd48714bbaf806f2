// TextureAtlas: small images (glyphs, shaped text runs, icons) packed into shared RGBA8
// textures, so a whole page of labels and icons draws from a few textures in few batches.
//
// Pages are 1024x1024 by default and never shrink; images are packed on shelves (rows of
// similar height) with one pixel of transparent padding so linear sampling never bleeds.
// A new page is opened when the current ones are full. An atlas that usually holds little
// (a few icons) may use smaller pages: a page costs its pixels in the GL driver (and in
// memory until uploaded), and a 1024x1024 RGBA page is 4 MB however little it holds. Each
// new page is then of the small size, and only an image too large for it gets a
// full-size page, so outgrowing a page costs another small one. An atlas of white images
// (text glyphs) keeps alpha-only pages, a quarter of the cost. Pixels go straight into the
// page textures (CPU copies uploaded lazily by the renderer), so packing works headless;
// where the application allows it, a page keeps only its GL copy once uploaded
// (Texture::KeepOnlyOnGpu).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

/// Where an image landed in the atlas.
struct AtlasSlot {
  const Texture* texture = nullptr;
  std::shared_ptr<Texture> owner;  // keeps the page alive for sprites that outlive the atlas
  int x = 0, y = 0, width = 0, height = 0;  // pixels, top-left origin
  Rect uv;                                  // texture coordinates, top-left origin
  explicit operator bool() const { return texture != nullptr; }
};

class TextureAtlas {
 public:
  /// Pages of smallPageSize square when that is given (0: pageSize), and of pageSize for
  /// images too large for a small page. Alpha8 pages keep only the alpha of the images added (they draw
  /// as white with it).
  explicit TextureAtlas(int pageSize = 1024, int smallPageSize = 0,
                        TextureFormat format = TextureFormat::Rgba8);
  ~TextureAtlas();
  TextureAtlas(const TextureAtlas&) = delete;
  TextureAtlas& operator=(const TextureAtlas&) = delete;

  /// Copies a w x h RGBA image (rows `strideBytes` apart, 0 = w * 4) into the atlas.
  /// An image larger than a page gets an empty slot (and a logged warning).
  AtlasSlot Add(int w, int h, const uint8_t* rgba, int strideBytes = 0);
  /// Reserves space without writing pixels (the caller writes with Write).
  AtlasSlot Reserve(int w, int h);
  /// Writes pixels into a reserved slot.
  static void Write(const AtlasSlot& slot, const uint8_t* rgba, int strideBytes = 0);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  /// Side of a full-size page (the largest image side that fits, less padding).
  int pageSize() const { return pageSize_; }
  const std::shared_ptr<Texture>& page(int i) const { return pages_[size_t(i)].texture; }

 private:
  struct Shelf {
    int y, height, x;
  };
  struct Page {
    std::shared_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    int nextShelfY = 0;
    int size = 0;  // side in pixels
  };
  bool Place(Page& page, int w, int h, int& outX, int& outY);

  int pageSize_;
  int smallPageSize_;
  TextureFormat format_;
  std::vector<Page> pages_;
};

}  // namespace engine
