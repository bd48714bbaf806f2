// TextureAtlas: small pages for atlases that hold little, also once the first is full,
// full-size pages only for images too large for a small one, and texture coordinates per
// page size.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextureAtlas.h"

using namespace engine;

namespace {

std::vector<uint8_t> Image(int w, int h) { return std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 255); }

TEST(TextureAtlasTest, SmallPagesOneAfterAnotherAndAFullPageOnlyForALargeImage) {
  TextureAtlas atlas(64, 32);
  const auto img = Image(14, 14);
  // Four 14x14 images (16x16 with padding) fill the 32 page; the fifth opens another
  // small page, a 40x20 image a full one, and the next small image still fits a small page.
  AtlasSlot slots[5];
  for (AtlasSlot& s : slots) s = atlas.Add(14, 14, img.data());
  ASSERT_EQ(atlas.pageCount(), 2);
  EXPECT_EQ(atlas.page(0)->width(), 32);
  EXPECT_EQ(atlas.page(1)->width(), 32);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i].texture, atlas.page(0).get());
  EXPECT_EQ(slots[4].texture, atlas.page(1).get());
  const AtlasSlot wide = atlas.Add(40, 20, Image(40, 20).data());
  ASSERT_EQ(atlas.pageCount(), 3);
  EXPECT_EQ(atlas.page(2)->width(), 64);
  EXPECT_EQ(wide.texture, atlas.page(2).get());
  EXPECT_EQ(atlas.Add(14, 14, img.data()).texture, atlas.page(1).get());
  EXPECT_FLOAT_EQ(slots[0].uv.width, 14.0f / 32.0f);
  EXPECT_FLOAT_EQ(slots[3].uv.x, 17.0f / 32.0f);
  EXPECT_FLOAT_EQ(wide.uv.width, 40.0f / 64.0f);
  // Pixels land where the slot says, on its own page.
  const auto& px = atlas.page(0)->pixels();
  EXPECT_EQ(px[(size_t(slots[3].y) * 32 + size_t(slots[3].x)) * 4 + 3], 255);
  EXPECT_EQ(px[3], 0);  // the padding stays transparent
}

TEST(TextureAtlasTest, AnImageTooLargeForTheFirstPageGetsAFullPageAndTooLargeForAnyNone) {
  TextureAtlas atlas(64, 32);
  const auto big = Image(40, 20);
  AtlasSlot slot = atlas.Add(40, 20, big.data());
  ASSERT_TRUE(slot);
  EXPECT_EQ(atlas.page(0)->width(), 64);
  EXPECT_FLOAT_EQ(slot.uv.width, 40.0f / 64.0f);
  const auto huge = Image(70, 10);
  LogCapture log;
  EXPECT_FALSE(atlas.Add(70, 10, huge.data()));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not fit a page of 64"));
  EXPECT_EQ(atlas.pageCount(), 1);

  TextureAtlas plain(64);  // no first size: every page is full size
  plain.Add(4, 4, Image(4, 4).data());
  EXPECT_EQ(plain.page(0)->width(), 64);
}

}  // namespace
